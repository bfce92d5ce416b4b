/*
 * Assembles log lines one at a time in a buffer shared by the whole logger and offers each
 * finished line to the configured channels. CreateLine takes the logger's lock and marks the
 * thread as inside a line; the inserters then write through the line object into the shared
 * stream, and the object's destructor calls Deliver and then EndLine, which gives the lock back
 * and clears the mark. Channels and stream are built by SetUp and dropped together when it fails.
 * The panic flag lies outside the logger objects and so applies to the whole process.
 */
#include "Tessel/brx_base/ql_logger.h"

#include <atomic>
#include <ostream>

#include "Tessel/brx_base/ql_ini_file.h"
#include "Tessel/brx_base/ql_line_buffer.h"
#include "Tessel/brx_base/ql_list_base.h"
#include "Tessel/brx_base/ql_log_channel.h"
#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"
#include "platform/system/kernel_object.h"

namespace {

// Logging never disturbs the caller's view of its last failed system call.
class LastErrorKeeper {
 public:
  LastErrorKeeper() : saved_(GetLastError()) {}
  ~LastErrorKeeper() { SetLastError(saved_); }
  LastErrorKeeper(const LastErrorKeeper&) = delete;
  LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

 private:
  DWORD saved_;
};

// Set while the thread holds a live line: a nested line is inert, so the
// shared line buffer is never disturbed by its own thread.
thread_local bool tInLine = false;
std::atomic<bool> gPanic{false};

}  // namespace

// ---- the inserters ----

CQlLogStream& CQlLogStream::operator<<(const char* text) {
  // Inserting a null char pointer into a standard stream is undefined, so null text adds nothing.
  if (stream_ != nullptr && text != nullptr) *stream_ << text;
  return *this;
}

CQlLogStream& CQlLogStream::operator<<(uint32_t value) {
  if (stream_ != nullptr) *stream_ << value;
  return *this;
}

CQlLogStream& CQlLogStream::operator<<(const CQlString& text) {
  if (stream_ != nullptr && !text.IsEmpty()) stream_->write(text.GetBuffer(), text.GetLength());
  return *this;
}

CQlLogStream& CQlLogStream::operator<<(const std::string& text) {
  if (stream_ != nullptr) stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
  return *this;
}

// ---- one line ----

CQlLockedLogger::CQlLockedLogger(CQlLogger* logger, const char* module, const uint64_t* topic, int32_t level,
                                 const char* file, int32_t line)
    : logger_(logger),
      holder_(logger->lineStream_.get()),
      live_(true),
      module_(module),
      topic_(topic),
      level_(level),
      file_(file),
      line_(line) {}

// The source keeps neither logger nor stream, so its destructor does nothing and later inserts
// into it vanish. The lock, the thread's mark and the text buffered so far stay untouched.
CQlLockedLogger::CQlLockedLogger(CQlLockedLogger&& other) noexcept
    : CQlObject(),
      logger_(other.logger_),
      holder_(other.holder_),
      live_(other.live_),
      module_(other.module_),
      topic_(other.topic_),
      level_(other.level_),
      file_(other.file_),
      line_(other.line_) {
  other.logger_ = nullptr;
  other.live_ = false;
  other.holder_ = CQlLogStream();
}

CQlLockedLogger::~CQlLockedLogger() {
  // Null for inert lines, moved-from ones and those that write straight into a caller's stream:
  // none of them holds the lock.
  if (logger_ == nullptr) return;
  LastErrorKeeper keeper;
  try {
    logger_->Deliver(*this);
  } catch (...) {
    // Whatever went wrong, the caller never hears of it.
  }
  // Runs even after a failed delivery; otherwise the lock would stay held and this thread would
  // get only inert lines from then on.
  logger_->EndLine();
}

CQlLockedLogger& CQlLockedLogger::operator<<(const char* text) {
  if (live_) holder_ << text;
  return *this;
}

CQlLockedLogger& CQlLockedLogger::operator<<(uint32_t value) {
  if (live_) holder_ << value;
  return *this;
}

CQlLockedLogger& CQlLockedLogger::operator<<(const CQlString& text) {
  if (live_) holder_ << text;
  return *this;
}

CQlLockedLogger& CQlLockedLogger::operator<<(const std::string& text) {
  if (live_) holder_ << text;
  return *this;
}

CQlLockedLogger& CQlLockedLogger::operator<<(const CQlValueListBase<CQlString>& list) {
  if (!live_) return *this;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (i > 0) holder_ << ",  ";
    holder_ << list.GetAt(static_cast<int32_t>(i));
  }
  return *this;
}

// ---- the logger ----

CQlLogger::CQlLogger(const CQlString& iniFileName, int32_t defaultBufferSize) {
  LastErrorKeeper keeper;
  try {
    enabled_ = SetUp(iniFileName, defaultBufferSize);
  } catch (...) {
    enabled_ = false;
  }
  if (!enabled_) {
    channels_.clear();
    lineStream_.reset();
  }
}

CQlLogger::~CQlLogger() {
  enabled_ = false;
  if (processLogger_.load() == this) processLogger_.store(nullptr);
  channels_.clear();
  lineStream_.reset();
}

bool CQlLogger::SetUp(const CQlString& iniFileName, int32_t defaultBufferSize) {
  CQlIniFile ini(iniFileName, "LogSystem");
  CQlIniFile::Names sections;
  ini.GetSectionNames(sections);
  if (sections.GetCount() == 0) return false;
  int32_t bufferSize = ini.GetInt("BufferSize", defaultBufferSize);
  // A zero or negative size falls back to the built-in default, not to the caller's
  // defaultBufferSize.
  if (bufferSize <= 0) bufferSize = kDefaultBufferSize;
  lineStream_ = std::make_unique<CQlLineStream>(static_cast<size_t>(bufferSize));
  for (uint32_t i = 0; i < sections.GetCount(); ++i)
    channels_.push_back(std::make_unique<CQlLogChannel>(sections.GetAt(static_cast<int32_t>(i))));
  // Init runs once all channels exist, since it gets the full list: with Output=B, a channel A can
  // name a B that follows it. The first failure ends the setup.
  for (auto& channel : channels_)
    if (channel->Init(ini, channels_) != 0) return false;
  return true;
}

CQlLogger& CQlLogger::MakeProcessLogger() {
  // Setting up a channel opens its file, and a file that cannot be opened is
  // reported through this very logger: while the thread builds it, it gets a
  // logger that is off.
  thread_local bool building = false;
  // Entering the initialisation of the static logger below again on the same thread would be
  // undefined, so a nested call must leave before reaching it.
  if (building) {
    static CQlLogger off;
    return off;
  }
  building = true;
  static CQlLogger logger("baselog.ini", kDefaultBufferSize);
  building = false;
  // Pairs with the acquire load in GetLogger, so a thread that sees the pointer also sees the
  // finished logger.
  processLogger_.store(&logger, std::memory_order_release);
  return logger;
}

CQlLockedLogger CQlLogger::CreateLine(const char* module, const uint64_t* topic, int32_t level,
                                      const char* file, int32_t line) {
  if (!enabled_ || tInLine) return CQlLockedLogger();
  // Set before waiting for the lock, so a line started on this thread inside Enter comes out
  // inert; a failed Enter takes the mark back.
  tInLine = true;
  try {
    lock_.Enter();
  } catch (const CQlException&) {
    tInLine = false;
    return CQlLockedLogger();
  }
  lineStream_->Reset();
  // Only the pointers are stored, and Deliver reads through them at the end: module, topic and
  // file must outlive the line.
  return CQlLockedLogger(this, module, topic, level, file, line);
}

CQlLockedLogger* CQlLogger::NewLine(const char* module, const uint64_t* topic, int32_t level,
                                    const char* file, int32_t line) {
  if (!enabled_ || tInLine) return nullptr;
  return new CQlLockedLogger(CreateLine(module, topic, level, file, line));
}

// Must run on the thread that created the line, since tInLine is thread-local.
void CQlLogger::EndLine() {
  lock_.Leave();
  tInLine = false;
}

void CQlLogger::Deliver(const CQlLockedLogger& line) {
  const uint64_t topic = line.topic_ != nullptr ? *line.topic_ : 0;
  const char* module = line.module_ != nullptr ? line.module_ : "";
  // Visited marks last for one round. They are all cleared before the first Write, so that a
  // channel already reached through another's Output is not written a second time when its own
  // turn comes.
  for (auto& channel : channels_) channel->ClearVisited();
  CQlLineBuffer& buffer = lineStream_->GetBuffer();
  const char* text = buffer.Text();
  const size_t length = buffer.Length();
  for (auto& channel : channels_) {
    if (!channel->Accepts(module, topic)) continue;
    channel->Write(module, topic, line.level_, line.file_ != nullptr ? line.file_ : "", line.line_, text,
                   length);
  }
}

bool CQlLogger::IsLogging(const char* module, const uint64_t* topic, int32_t level) {
  // A thread inside a line would only get an inert one; asking would also
  // upset the delivery under way.
  if (!enabled_ || tInLine) return false;
  const uint64_t bits = topic != nullptr ? *topic : 0;
  CQlBlockExcluder excluder(lock_);
  for (auto& channel : channels_) channel->ClearVisited();
  bool writes = false;
  for (auto& channel : channels_) {
    if (!channel->Accepts(module != nullptr ? module : "", bits)) continue;
    if (channel->WouldWrite(level)) writes = true;
  }
  return writes;
}

bool CQlLogger::SwitchChannel(const char* name, int32_t value) {
  if (name == nullptr || *name == '\0') {
    // A logger whose setup failed has no stream and stays off even for a nonzero value, yet the
    // call returns true.
    enabled_ = value != 0 && lineStream_ != nullptr;
    return true;
  }
  bool found = false;
  // The loop has no early exit, so channels sharing a name are all switched. The comparison is
  // case-sensitive.
  for (auto& channel : channels_) {
    if (std::string(channel->GetName().GetBuffer()) != name) continue;
    channel->LoggingEnabled() = value;
    found = true;
  }
  return found;
}

bool CQlLogger::EnableChannel(const char* name) {
  return SwitchChannel(name, 1);
}

bool CQlLogger::DisableChannel(const char* name) {
  return SwitchChannel(name, 0);
}

void CQlLogger::SetPanic(bool panic) {
  gPanic.store(panic, std::memory_order_relaxed);
}

void CQlLogger::GetMemoryLog(CQlString& out) {
  QlGetMemoryRing(out);
}

bool CQlLogger::IsPanic() {
  return gPanic.load(std::memory_order_relaxed);
}

CQlLogChannel* CQlLogger::GetChannel(const CQlString& name) const {
  for (const auto& channel : channels_)
    if (std::string(channel->GetName().GetBuffer()) == name.GetBuffer()) return channel.get();
  return nullptr;
}
