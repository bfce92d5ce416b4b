// A directory of the local file system, with a tree of child nodes that it
// owns: a snapshot built from the disk by listing, or added by hand.
//
// Deleting a directory never follows a link (a link inside is removed as a
// link, its target stays) and never changes the current folder.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_file_system_file.h"
#include "Tessel/brx_base/ql_file_system_node.h"
#include "Tessel/brx_base/ql_ptr_list.h"

class CQlFileSystemDirectory : public CQlFileSystemNode {
 public:
  using Children = CQlPtrList<CQlFileSystemNode*>;
  using FileFunction = int32_t (*)(CQlFileSystemFile& file);
  using FileContextFunction = int32_t (*)(CQlFileSystemFile& file, void* context);

  CQlFileSystemDirectory();
  explicit CQlFileSystemDirectory(const CQlFileName& name);
  // Parsed as a file name: the text ends with the separator for its last folder to count.
  explicit CQlFileSystemDirectory(const CQlString& path);
  CQlFileSystemDirectory(const CQlFileSystemDirectory& other);
  // The node must be a directory.
  explicit CQlFileSystemDirectory(const CQlFileSystemNode& node);
  ~CQlFileSystemDirectory() override;
  CQlFileSystemDirectory& operator=(const CQlFileSystemDirectory& other);

  // Creates the directory and every missing ancestor.
  bool Create() override;
  bool Delete() override { return Delete(false); }
  bool Exists() const override;
  bool IsReadOnly() const override;
  bool SetHidden(uint32_t flag) override;
  bool IsDirectory() const override { return true; }
  void Assign(const CQlFileSystemNode& node) override;

  // Create, then each child in order; false at the first failure.
  bool CreateTree();
  // Removes the directory with its whole content; with `onlyIfEmpty` a
  // directory holding anything stays.
  bool Delete(bool onlyIfEmpty);
  bool Rename(const CQlFileName& target);
  // Lists one level deep; "*" lists every entry, "wav" those ending in
  // ".wav". False when the directory does not exist; throws
  // CQlSeriousException code 23 when the system search fails otherwise than
  // by finding nothing.
  bool Init(const CQlString& extensionPattern);
  bool InitRecursive();
  // Replaces the children: the nodes held before are deleted (those also in
  // the given list excepted), and the directory owns the given nodes from
  // then on; the caller gives them up.
  void SetChildren(const Children& children);
  Children& GetChildren() { return children_; }
  const Children& GetChildren() const { return children_; }

  CQlFileSystemNode* FindChild(const CQlFileName& name) const;
  CQlFileSystemNode* FindNode(const CQlFileName& name);
  CQlFileSystemFile* FindFile(const CQlFileName& fileName) const;
  CQlFileSystemFile* FindFileRecursive(const CQlFileName& fileName) const;
  CQlFileSystemDirectory* FindDirectory(const CQlFileName& relativeName) const;
  CQlFileSystemDirectory* FindDirectoryRecursive(const CQlFileName& relativeName) const;
  // No disk access and no duplicate check.
  void AddFile(const CQlFileName& fileName);
  void AddDirectory(const CQlString& folder);
  // Deletes the first matching direct child node; the disk is not touched.
  bool RemoveChild(const CQlFileName& name);

  // Walks every file of the tree; a function answering 0 stops the walk with false.
  bool ForEachFile(FileContextFunction function, void* context);
  bool ForEachFile(FileFunction function);

 private:
  void DeleteChildren();
  void CopyChildren(const CQlFileSystemDirectory& other);
  bool Walk(FileFunction one, FileContextFunction two, void* context);
  CQlFileName ChildName(const CQlString& name, const CQlString& extension) const;

  Children children_;
};
