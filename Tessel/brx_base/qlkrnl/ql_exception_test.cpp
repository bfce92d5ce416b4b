/*
 * Pins down the exception family's texts, severities, copies, handler events and message boxes,
 * and then the logger's line object. The handler and the stack trace switch are static state of
 * CQlErrorHandler, so the fixture installs its own handler before a test and puts both back
 * afterwards. Calls that end the process run in death tests, which use plain TEST and so go
 * without the recording handler.
 */
#include "Tessel/brx_base/qlkrnl/ql_exception.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Tessel/brx_base/ql_logger.h"
#include "Tessel/brx_base/ql_value_list.h"
#include "Tessel/brx_base/qlkrnl/ql_error_handler.h"
#include "platform/system/win_msgbox.h"

namespace {

// Records every event it hears of.
class RecordingHandler : public CQlErrorHandler {
 public:
  // Keeps the raw code instead of the pointer, because the exception may be gone by the time a
  // test looks at the list.
  uint32_t OnException(const CQlException* exception, uint32_t event) override {
    events.emplace_back(exception->GetRawCode(), event);
    return 1;
  }
  std::vector<std::pair<uint32_t, uint32_t>> events;
};

class ExceptionTest : public ::testing::Test {
 protected:
  void SetUp() override { CQlErrorHandler::SetErrorHandler(&handler_); }
  // handler_ dies with the fixture, so null has to bring the default handler back first.
  // Exceptions local to a test body are destroyed before this runs and still reach handler_.
  void TearDown() override {
    CQlErrorHandler::SetErrorHandler(nullptr);
    CQlErrorHandler::SetStackTraceDisabled(false);
  }
  RecordingHandler handler_;
};

// The string is taken while the line object is still alive, so the inserters have to write
// straight into the stream.
std::string TextOf(const CQlException& e) {
  std::ostringstream os;
  CQlLockedLogger line(&os);
  e.GetText(line);
  return os.str();
}

TEST_F(ExceptionTest, CodeZeroReadsAsOneExceptInTheMessage) {
  // The function comes before the class in the arguments, though both texts print the class first.
  // Code 0 is given out as 1 by GetCode and GetText, while FormatMessage prints the 0.
  CQlSeriousException e(0, "F", "C", "P", "A");
  EXPECT_EQ(e.GetCode(), 1u);
  EXPECT_EQ(TextOf(e), "EXCEPTION code:1 cl:C Fun:F Pars:P Add:A");
  CQlString text("");
  CQlErrorHandler::FormatMessage(text, e);
  EXPECT_NE(std::string(text.GetBuffer()).find("[0] "), std::string::npos);
}

TEST_F(ExceptionTest, MessageLayout) {
  CQlSeriousException e(45, "TL::Read", "INT8", "P", "3");
  CQlString text("");
  CQlErrorHandler::FormatMessage(text, e);
  EXPECT_STREQ(text.GetBuffer(), "INT8::TL::Read(P)\n3\n[45] Unknown error code (45)");
}

// The graver the kind, the lower the number: fatal 0, serious 1, warning 2.
TEST_F(ExceptionTest, SeveritiesAndCopies) {
  CQlFatalException f(1, "", "", "", "");
  CQlWarningException w(2, "", "", "", "");
  CQlSeriousException s(3, "fn", "cl", "", "");
  EXPECT_EQ(f.GetSeverity(), 0u);
  EXPECT_EQ(s.GetSeverity(), 1u);
  EXPECT_EQ(w.GetSeverity(), 2u);
  CQlSeriousException copy(s);
  EXPECT_EQ(copy.GetSeverity(), 1u);
  EXPECT_STREQ(copy.GetFunction().GetBuffer(), "fn");
  EXPECT_STREQ(copy.GetClass().GetBuffer(), "cl");
}

TEST_F(ExceptionTest, HandlerHearsCreationAndDestruction) {
  { CQlSeriousException e(7, "", "", "", ""); }
  // The inner block has ended the exception's life, so event 0 (creation) and event 1
  // (destruction) are both in the list.
  ASSERT_EQ(handler_.events.size(), 2u);
  EXPECT_EQ(handler_.events[0], std::make_pair(7u, 0u));
  EXPECT_EQ(handler_.events[1], std::make_pair(7u, 1u));
}

TEST_F(ExceptionTest, ThrownByValueAndCaughtAsTheFamily) {
  try {
    throw CQlSeriousException(126, "Enter", "CQlCriticalSection", "", "");
  } catch (const CQlException& e) {
    EXPECT_EQ(e.GetCode(), 126u);
  }
  size_t created = 0;
  size_t destroyed = 0;
  // Compares totals instead of fixed counts, so the test holds whether or not the throw makes
  // extra copies. Counting every nonzero event as a destruction works because nothing is handled
  // here.
  for (auto& ev : handler_.events) (ev.second == 0 ? created : destroyed) += 1;
  EXPECT_EQ(created, destroyed);
}

TEST_F(ExceptionTest, StackTraceFlag) {
  CQlSeriousException plain(1, "", "", "", "");
  EXPECT_EQ(plain.GetStackTrace().GetLength(), 0);
  // A trace can be asked for by the last argument or, below, by the static switch; both give the
  // same fixed text, and without either the trace is empty.
  CQlSeriousException asked(1, "", "", "", "", true);
  EXPECT_STREQ(asked.GetStackTrace().GetBuffer(), "stack trace functionality is disabled");
  CQlErrorHandler::SetStackTraceDisabled(true);
  CQlWarningException flagged(1, "", "", "", "");
  EXPECT_STREQ(flagged.GetStackTrace().GetBuffer(), "stack trace functionality is disabled");
}

TEST_F(ExceptionTest, DefaultHandlerComesBack) {
  CQlErrorHandler::SetErrorHandler(nullptr);
  EXPECT_NE(&CQlErrorHandler::GetErrorHandler(), &handler_);
  EXPECT_TRUE(CQlErrorHandler::GetErrorHandler().IsInteractive());
}

// Answers every box with `answer` and keeps what it was shown.
class BoxAnswers {
 public:
  // The responder captures this, so the object must stay where it is while installed; the deleted
  // copy operations also rule out moving it.
  explicit BoxAnswers(int answer) {
    previous_ = platform::SetMessageBoxResponder(
        [this, answer](HWND, const char* text, const char* caption, UINT type) {
          shown.push_back({caption, text, type});
          return answer;
        });
  }
  // Puts the earlier responder back, so nested objects have to end in reverse order of creation.
  ~BoxAnswers() { platform::SetMessageBoxResponder(previous_); }
  BoxAnswers(const BoxAnswers&) = delete;
  BoxAnswers& operator=(const BoxAnswers&) = delete;

  struct Box {
    std::string caption;
    std::string text;
    UINT type;
  };
  std::vector<Box> shown;

 private:
  platform::MessageBoxResponder previous_;
};

TEST_F(ExceptionTest, HandlingShowsTheMessageAndTellsTheHandler) {
  BoxAnswers boxes(IDNO);
  CQlSeriousException serious(45, "TL::Read", "INT8", "P", "3");
  serious.Handle();  // No: back to the caller
  CQlWarningException warning(46, "W", "C", "", "");
  warning.Handle();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].caption, "Serious Error");
  EXPECT_EQ(boxes.shown[0].text,
            "INT8::TL::Read(P)\n3\n[45] Unknown error code (45)\n\n Do you want to abort ?");
  // The button set is a number in the low bits, not a flag, and MB_OK is 0; it has to be masked
  // out and compared, while MB_TASKMODAL can be tested as a bit.
  EXPECT_EQ(boxes.shown[0].type & MB_TYPEMASK, MB_YESNO);
  EXPECT_NE(boxes.shown[0].type & MB_TASKMODAL, 0u);
  EXPECT_EQ(boxes.shown[1].caption, "Warning Error");
  EXPECT_EQ(boxes.shown[1].type & MB_TYPEMASK, MB_OK);
  size_t showing = 0;
  // Creation events are in the list too, so only the showing events are counted, one for each box.
  for (auto& ev : handler_.events) showing += ev.second == CQlErrorHandler::kShowing ? 1 : 0;
  EXPECT_EQ(showing, 2u);
}

TEST(ExceptionDeathTest, AbortingOnASeriousErrorEndsTheProcessWithAFailure) {
  // The exit(0) at the end gives a wrong exit code should Handle return after the Yes, so the test
  // can't pass by falling through.
  EXPECT_EXIT(
      {
        BoxAnswers boxes(IDYES);
        CQlSeriousException e(9, "f", "c", "", "");
        e.Handle();
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(ExceptionDeathTest, FatalEndsTheProcessWithAFailure) {
  // No responder is installed here; the pattern is matched against what the child process writes
  // to its error output.
  EXPECT_EXIT(
      {
        CQlFatalException e(9, "f", "c", "", "");
        e.Handle();
      },
      ::testing::ExitedWithCode(3), "Fatal Error");
}

TEST(LoggerTest, LinesOfTheLoggerWithoutChannelsAreInert) {
  CQlLogger& logger = CQlLogger::GetLogger();
  const uint64_t topic = CQlLogger::kTopicException;
  EXPECT_FALSE(logger.IsEnabled());
  EXPECT_FALSE(logger.IsLogging("Kernel", &topic, 0));
  CQlLockedLogger line = logger.CreateLine("Kernel", &topic, 0, "file", 1);
  EXPECT_FALSE(line.IsLive());
  // Nothing is left to compare: the test passes when inserting into a dead line does no harm.
  line << "text" << 5u << CQlString("x");
}

TEST(LoggerTest, InsertersOfALiveLine) {
  std::ostringstream os;
  CQlLockedLogger line(&os);
  CQlChunkValueList<CQlString> list(0, 1);
  list.Insert(CQlString("a"), -1);
  list.Insert(CQlString("b"), -1);
  // The empty CQlString adds nothing, and the list puts a comma and two spaces between its items,
  // giving "a,  b".
  line << "n=" << 42u << CQlString() << CQlString("s") << std::string("t") << " " << list;
  EXPECT_EQ(os.str(), "n=42st a,  b");
  CQlLockedLogger moved(std::move(line));
  EXPECT_TRUE(moved.IsLive());
  EXPECT_FALSE(line.IsLive());  // NOLINT: the duty moved
}

}  // namespace
