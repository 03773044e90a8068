// The sketch screen: the picture in its border, the toggles on the bottom
// line, zoom, pan and fit, the result toggles refused with the reason while
// the results are not current, the help line, and the ASCII form.
#include "sketch/sketch_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis.h"
#include "drawing/frame_sketch.h"
#include "platform/cp437.h"
#include "support/picture_corpus.h"
#include "support/picture_frames.h"
#include "support/sketch_frames.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::RunsOutOfKeys;
using testing::TypeKeys;

class SketchScreenTest : public testing::ScreenTest {
 protected:
  // The glyph setting comes after the base set-up, and the tests that call ResetScreenState set it
  // again afterwards, because the border and picture checks expect Unicode glyphs.
  void SetUp() override {
    ScreenTest::SetUp();
    Screen().ShowsGlyphs = true;
  }
  // Shows the sketch until the keys run out; false when it returned first.
  static bool Shows(const FrameModel& frame, SketchResultsState results,
                    const SketchFocus& focus = {}) {
    // Keys must be queued before this call. Each call opens the sketch afresh, with the toggles
    // off and the picture fitted, so a test types the whole sequence it needs every time.
    return RunsOutOfKeys([&] { SketchScreen(frame, focus, results); });
  }
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Looks at one row at a time, so a text that runs over the end of a row is not found.
bool OnScreen(const std::string& part) {
  for (int row = 1; row <= 25; ++row) {
    if (Contains(RowText(row), part)) return true;
  }
  return false;
}

// The text centred on a row of 80.
std::string Centred(std::string_view text) {
  // size() counts bytes, so the text has to be ASCII and no longer than 80. An odd remainder
  // leaves the extra blank on the right: 5 letters get 37 blanks before and 38 after.
  const std::size_t left = (80 - text.size()) / 2;
  return std::string(left, ' ') + std::string(text) + std::string(80 - left - text.size(), ' ');
}

// What a cell of the picture shows on the screen, as UTF-8.
std::string ShownText(const SketchPicture& picture, int row) {
  std::string text;
  for (int column = 0; column < picture.Columns; ++column) {
    text += Utf8Of(picture.At(column, row).Glyph);
  }
  return text;
}

TEST_F(SketchScreenTest, TheFrameFillsTheScreenInsideItsBorderWithTheTogglesBelow) {
  const FrameModel frame = testing::GableFrame();
  EXPECT_TRUE(Shows(frame, SketchResultsState::Current));
  EXPECT_TRUE(RowText(1).starts_with("┌─ Sketch of the frame ───")) << RowText(1);
  EXPECT_TRUE(RowText(1).ends_with("─┐"));
  // The expected picture comes from the same drawing calls, with the fitted view and default
  // options. This checks where the screen puts the picture and how it frames it, not whether the
  // drawing itself is right.
  const SketchPicture picture =
      DrawSketch(frame, FitSketch(frame, SketchColumns, SketchRows), {}, SketchColumns, SketchRows);
  for (int row = 0; row < SketchRows; ++row) {
    std::string shown = "│";
    shown += ShownText(picture, row);
    shown += "│";
    EXPECT_EQ(RowText(SketchFirstRow + row), shown) << row;
  }
  std::string rule;
  for (int i = 0; i < 78; ++i) rule += "─";
  EXPECT_EQ(RowText(24), "└" + rule + "┘");
  EXPECT_EQ(RowText(25),
            " N Numbers  L Loads  D Deflected  M Moments   +- Zoom  ←↑↓→ Pan  Home  F1 Help  ");
  // Column 2 is the N of the key line, after one leading blank; L stands in column 13 and D in
  // column 22. The colour of these cells tells the state of the toggle.
  EXPECT_EQ(CellAttr(25, 2), Attr(Black, LightGrey));
  EXPECT_FALSE(Screen().CursorVisible);
}

TEST_F(SketchScreenTest, TogglesZoomPanAndFitAndThreeKeysLeave) {
  const FrameModel frame = testing::GableFrame();
  TypeKeys("n");
  EXPECT_TRUE(Shows(frame, SketchResultsState::Current));
  EXPECT_TRUE(OnScreen("[1]"));
  EXPECT_EQ(CellAttr(25, 2), Attr(Black, Cyan)) << "N is on";
  // Two presses of n cancel out, with an l between them to show that the toggles are independent.
  // Had N stayed on from the showing before, it would end up on here.
  TypeKeys("n", "l", "n", "+");
  EXPECT_TRUE(Shows(frame, SketchResultsState::Current));
  EXPECT_EQ(CellAttr(25, 2), Attr(Black, LightGrey)) << "N is off again";
  EXPECT_EQ(CellAttr(25, 13), Attr(Black, Cyan)) << "L is on";
  EXPECT_FALSE(OnScreen("[1]"));
  EXPECT_TRUE(Contains(RowText(1), " zoom x2 ")) << RowText(1);
  // Zoom moves by factors of two from the fitted size: x2, x1, x1/2, x1/4.
  TypeKeys("+", "-", "-", "-");
  EXPECT_TRUE(Shows(frame, SketchResultsState::Current));
  EXPECT_TRUE(Contains(RowText(1), " zoom x1/4 ")) << RowText(1);
  // Panned, then fitted again: the first picture.
  TypeKeys("+", "+", Keys::Right, Keys::Up);
  EXPECT_TRUE(Shows(frame, SketchResultsState::Current));
  // Kept so that the last check of this part can show that zoom and pan do change row 10. Without
  // that, finding the fitted row equal to a fresh one would prove nothing about Home.
  const std::string panned = RowText(10);
  TypeKeys("+", "+", Keys::Right, Keys::Up, Keys::Home);
  EXPECT_TRUE(Shows(frame, SketchResultsState::Current));
  EXPECT_FALSE(Contains(RowText(1), "zoom"));
  const std::string fitted = RowText(10);
  // Clears what the earlier showings left on the screen, so the row compared next is drawn by a
  // new sketch with no keys typed.
  testing::ScreenTest::ResetScreenState();
  Screen().ShowsGlyphs = true;
  EXPECT_TRUE(Shows(frame, SketchResultsState::Current));
  EXPECT_EQ(RowText(10), fitted);
  EXPECT_NE(panned, fitted);

  // The leaving key is the last one queued, so Shows returns false because the sketch closed and
  // no key is left over for the next round.
  for (const Key leave : {Keys::Esc, Keys::Enter, Keys::F9}) {
    TypeKeys("l", leave);
    EXPECT_FALSE(Shows(frame, SketchResultsState::Current));
  }
  // The count runs on through the test, so bells are measured as a difference from here.
  const int bells = BellCount();
  TypeKeys("q", Keys::PgDn, Keys::F10);
  EXPECT_TRUE(Shows(frame, SketchResultsState::Current));
  EXPECT_EQ(BellCount(), bells + 3) << "keys it does not know";
}

TEST_F(SketchScreenTest, ResultTogglesRefuseWithTheReasonWhileTheResultsAreNotCurrent) {
  const FrameModel frame = testing::GableFrame();
  const struct {
    SketchResultsState State;
    std::string_view Reason;
  } cases[] = {{SketchResultsState::NotCalculated, NotCalculatedText},
               {SketchResultsState::OutOfDate, OutOfDateText}};
  for (const auto& c : cases) {
    // One toggle in lower case and one in upper case, so both forms of a letter key are covered.
    for (const char* toggle : {"d", "M"}) {
      ResetScreenState();
      Screen().ShowsGlyphs = true;
      // Shown first without keys to get the plain picture, which the refused toggle must leave as
      // it is.
      EXPECT_TRUE(Shows(frame, c.State));
      const std::string before = RowText(10);
      EXPECT_EQ(CellAttr(25, 22), Attr(DarkGrey, LightGrey)) << "D cannot be had";
      TypeKeys(toggle);
      const int bells = BellCount();
      EXPECT_TRUE(Shows(frame, c.State));
      EXPECT_EQ(BellCount(), bells + 1);
      EXPECT_EQ(RowText(25), Centred(c.Reason)) << toggle;
      EXPECT_EQ(RowText(10), before) << "nothing drawn";
      // The reason stays on the bottom line until another key arrives, so the toggle has to be
      // typed again before the n that clears it.
      TypeKeys(toggle, "n");
      EXPECT_TRUE(Shows(frame, c.State));
      EXPECT_TRUE(RowText(25).starts_with(" N Numbers")) << "the next key brings the keys back";
    }
  }
  // Current results: drawn.
  FrameModel solved = testing::GableFrame();
  // The state passed to the sketch is just an argument and calculates nothing. The frame must
  // really be analysed here, or there would be no results for D and M to draw.
  ASSERT_EQ(AnalyseFrame(solved).Status, AnalysisStatus::Solved);
  ResetScreenState();
  Screen().ShowsGlyphs = true;
  EXPECT_TRUE(Shows(solved, SketchResultsState::Current));
  std::string before;
  // Rows 2 to 23 are the picture alone. The key line is left out because its highlights change
  // with the toggles even if nothing is drawn.
  for (int row = 2; row <= 23; ++row) before += RowText(row);
  TypeKeys("d", "m");
  const int bells = BellCount();
  EXPECT_TRUE(Shows(solved, SketchResultsState::Current));
  EXPECT_EQ(BellCount(), bells);
  std::string after;
  for (int row = 2; row <= 23; ++row) after += RowText(row);
  EXPECT_NE(after, before);
  EXPECT_EQ(CellAttr(25, 22), Attr(Black, Cyan));
}

TEST_F(SketchScreenTest, F1ShowsAHelpLineUntilTheNextKey) {
  TypeKeys(Keys::F1);
  EXPECT_TRUE(Shows(testing::GableFrame(), SketchResultsState::Current));
  EXPECT_TRUE(RowText(25).starts_with(" +- zoom  ←↑↓→ pan  Home fit │ ▓ fixed ▲ pinned ○ roller"))
      << RowText(25);
  EXPECT_TRUE(Contains(RowText(25), "⊗ turn held"));
  // The l replaces the help with the key line, which shows that no special key is needed to close
  // the help.
  TypeKeys(Keys::F1, "l");
  EXPECT_TRUE(Shows(testing::GableFrame(), SketchResultsState::Current));
  EXPECT_TRUE(RowText(25).starts_with(" N Numbers"));
}

TEST_F(SketchScreenTest, TheFocusIsNamedInTheBorder) {
  // The focus stands at the right-hand end of the top border, where ends_with finds it whatever
  // the title on the left says.
  EXPECT_TRUE(Shows(testing::GableFrame(), SketchResultsState::Current, JointFocus(3)));
  EXPECT_TRUE(RowText(1).ends_with(" joint 3 ─┐")) << RowText(1);
  EXPECT_TRUE(Shows(testing::GableFrame(), SketchResultsState::Current, MemberFocus(4)));
  EXPECT_TRUE(RowText(1).ends_with(" member 4 ─┐")) << RowText(1);
  // A frame without joints yet.
  EXPECT_TRUE(Shows(FrameModel{}, SketchResultsState::NotCalculated));
  EXPECT_TRUE(Contains(RowText(24), " The frame has no joints yet ")) << RowText(24);
}

TEST_F(SketchScreenTest, WithoutUnicodeTheSketchIsAsciiAndTheBottomLineSaysSo) {
  // Undoes the fixture's setting for this test, before the sketch is first drawn.
  Screen().ShowsGlyphs = false;
  EXPECT_TRUE(Shows(testing::PicturePortal(), SketchResultsState::Current));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Both halves matter: a glyph of 0 means that no Unicode character is set, and Ch must then
      // hold a printable ASCII character, from the blank up to 0x7E.
      const Cell& cell = CellAt(row, column);
      EXPECT_EQ(cell.Glyph, 0u) << row << ", " << column;
      EXPECT_TRUE(cell.Ch >= 0x20 && cell.Ch < 0x7F) << row << ", " << column;
    }
  }
  EXPECT_TRUE(RowText(1).starts_with("+- Sketch of the frame ---"));
  EXPECT_TRUE(Contains(RowText(25), "ASCII lines")) << RowText(25);
  // Indexing by byte finds column 1 here because the row is pure ASCII; with the Unicode border
  // the first character would take three bytes.
  EXPECT_EQ(RowText(12)[0], '|');
  TypeKeys(Keys::F1);
  EXPECT_TRUE(Shows(testing::PicturePortal(), SketchResultsState::Current));
  EXPECT_TRUE(Contains(RowText(25), "# fixed ^ pinned o roller")) << RowText(25);
}

}  // namespace
}  // namespace kestrel
