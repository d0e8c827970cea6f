#include "controls/pen_list_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_fixture.h"
#include "frames/settings.h"

namespace shinestroke {
namespace {

using Names = std::vector<std::string>;

class PenListTest : public testing::AppTest<> {
 protected:
  PenListWindow& list = app.penList;
  // Delete, Clear, Save.
  std::tuple<bool, bool, bool> Buttons() const {
    return {list.deleteEnabled, list.clearEnabled, list.saveEnabled};
  }
  PenState MakePen(int thickness, int slope) {
    PenState p;
    p.thickness = thickness;
    p.slopeRed = slope;
    return p;
  }
};

TEST_F(PenListTest, MissingLeadsStartsEmptyWithDialogsWithoutAFile) {
  Start();
  list.ShowPenListClick();
  EXPECT_TRUE(list.visible);
  EXPECT_EQ(screen.penListShows, 1);
  EXPECT_EQ(list.penListPath, "");
  EXPECT_TRUE(list.entries.empty());
  EXPECT_EQ(list.savePenDlg.fileName, "");
  EXPECT_EQ(list.penOpenDlg.initialDir, "");
  EXPECT_EQ(Buttons(), std::make_tuple(false, false, false));
}

// Start-up reads the pen list only when a file is there: a folder named under "Leads" starts an
// empty list without a word, as a missing file does.
TEST_F(PenListTest, LeadsNamingAFolderStartsEmptyAndSilent) {
  std::filesystem::create_directory(dir.File("pens"));
  WriteSetting(Ini(), kLeadsKey, dir.File("pens"));
  Start();
  EXPECT_TRUE(list.entries.empty());
  EXPECT_TRUE(dialogs.told.empty());
}

TEST_F(PenListTest, EnableRulesThroughRegisterSelectDeleteAndClear) {
  Start();
  list.ShowPenListClick();
  list.penName = "Blade";
  list.RegistOneClick();
  // Clear and Save, but not Delete: nothing is selected yet.
  EXPECT_EQ(Buttons(), std::make_tuple(false, true, true));
  list.RegistOneClick();  // the same name twice: two entries
  list.penName = "";
  list.RegistOneClick();  // an empty name is an empty line in the list
  EXPECT_EQ(list.ItemNames(), (Names{"Blade", "Blade", ""}));

  list.PenListBoxClick(1);
  EXPECT_EQ(list.itemIndex, 1);
  EXPECT_EQ(list.penName, "Blade");
  EXPECT_EQ(Buttons(), std::make_tuple(true, true, true));
  list.RegistOneClick();  // the selection does not change
  EXPECT_EQ(list.itemIndex, 1);

  list.DeleteClick();
  EXPECT_EQ(list.ItemNames(), (Names{"Blade", "", "Blade"}));
  EXPECT_EQ(list.itemIndex, -1);
  EXPECT_EQ(Buttons(), std::make_tuple(false, true, true));
  list.DeleteClick();  // nothing selected: nothing happens
  EXPECT_EQ(list.entries.size(), 3u);

  dialogs.confirmAnswers = {false};
  list.ClearClick();
  EXPECT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(dialogs.questions.back(), "芯をすべて消去します。宜しいですか？");
  EXPECT_EQ(dialogs.questionButtons.back(), ConfirmButtons::YesNo);
  dialogs.confirmAnswers = {true};
  list.ClearClick();
  EXPECT_TRUE(list.entries.empty());
  EXPECT_EQ(Buttons(), std::make_tuple(false, false, false));
}

TEST_F(PenListTest, RegisterTakesTheCurrentPenAndClickAppliesIt) {
  Start();
  app.pens.RedSlopeChange(120);  // the slider's change already captured the pen
  list.penName = "Thin";
  list.RegistOneClick();
  EXPECT_EQ(list.entries[0].pen.slopeRed, 120);

  list.entries.push_back(PLPenData{"Odd", MakePen(9, 450)});
  list.PenListBoxClick(1);
  EXPECT_EQ(app.pens.controls.redSlope.Position(), 300);
  EXPECT_EQ(app.pen.Current().slopeRed, 300);
  EXPECT_EQ(app.pen.Current().thickness, 9);
  EXPECT_EQ(app.pens.controls.thickness, "9");
  EXPECT_EQ(list.penName, "Odd");

  list.PenListBoxClick(-1);  // a click with no item selected does nothing
  EXPECT_EQ(app.pen.Current().thickness, 9);
}

TEST_F(PenListTest, SaveAndAppendRecordTheFileUnderLeads) {
  const std::string file = dir.File("mine.spn");
  Start();
  list.entries = {PLPenData{"A", MakePen(5, 10)}, PLPenData{"B", MakePen(7, 20)}};
  dialogs.fileAnswers = {file};
  list.SaveClick();
  EXPECT_EQ(dialogs.shownDialogs.back().filter, "Shinestroke 芯|*.spn");
  EXPECT_EQ(dialogs.shownDialogs.back().defaultExt, "spn");
  EXPECT_TRUE(dialogs.shownDialogs.back().overwritePrompt);
  EXPECT_EQ(ReadSetting(Ini(), kLeadsKey), file);

  // Appending the same file twice doubles its entries.
  list.entries.clear();
  list.UpdatePenListButtons();
  dialogs.fileAnswers = {file, file};
  list.LoadAppendClick();
  list.LoadAppendClick();
  EXPECT_EQ(list.ItemNames(), (Names{"A", "B", "A", "B"}));
  EXPECT_EQ(list.entries[3].pen, MakePen(7, 20));
  EXPECT_EQ(Buttons(), std::make_tuple(false, true, true));
  EXPECT_EQ(dialogs.shownDialogs.back().filter, "Shinestroke 替え芯|*.spn");
  EXPECT_TRUE(dialogs.shownDialogs.back().fileMustExist);

  // Cancelling writes nothing.
  WriteSetting(Ini(), kLeadsKey, "unchanged");
  list.SaveClick();
  list.LoadAppendClick();
  EXPECT_EQ(ReadSetting(Ini(), kLeadsKey), "unchanged");
}

TEST_F(PenListTest, AFailedSaveReportsAndLeavesLeadsAlone) {
  Start();
  list.entries = {PLPenData{"A", MakePen(5, 10)}};
  WriteSetting(Ini(), kLeadsKey, "before.spn");
  dialogs.fileAnswers = {dir.File("no/such/folder/x.spn")};
  app.Handle([&] { list.SaveClick(); });
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(ReadSetting(Ini(), kLeadsKey), "before.spn");
}

TEST_F(PenListTest, AnUnreadableAppendBeepsAndStillRecordsTheFile) {
  Start();
  std::filesystem::create_directory(dir.File("folder.spn"));
  dialogs.fileAnswers = {dir.File("folder.spn")};
  list.LoadAppendClick();
  EXPECT_EQ(dialogs.told, (Names{"beep", "message: ようこんなところでメモリー枯渇するなあ"}));
  EXPECT_EQ(ReadSetting(Ini(), kLeadsKey), dir.File("folder.spn"));
}

TEST_F(PenListTest, StartUpLoadsLeadsAndEachShowingResetsTheDialogs) {
  const std::string file = dir.File("pens/start.spn");
  std::filesystem::create_directory(dir.File("pens"));
  WritePenList(file, {PLPenData{"Glow", MakePen(30, 50)}});
  WriteSetting(Ini(), kLeadsKey, file);
  Start();
  EXPECT_FALSE(list.visible);
  EXPECT_EQ(list.ItemNames(), Names{"Glow"});

  list.ShowPenListClick();
  EXPECT_EQ(list.savePenDlg.fileName, file);
  EXPECT_EQ(list.penOpenDlg.initialDir, dir.File("pens/"));
  // While the window stays open a dialog offers the file last chosen in it; showing it again
  // after closing resets both to the start-up file, which a save does not change.
  dialogs.fileAnswers = {dir.File("other.spn")};
  list.SaveClick();
  list.ShowPenListClick();  // already visible: only raised
  EXPECT_EQ(screen.penListShows, 2);
  EXPECT_EQ(list.savePenDlg.fileName, dir.File("other.spn"));
  list.FormClose();
  EXPECT_FALSE(list.visible);
  list.ShowPenListClick();
  EXPECT_EQ(list.savePenDlg.fileName, file);
  EXPECT_EQ(list.penListPath, file);
  EXPECT_EQ(list.entries.size(), 1u);  // closing only hid the window
}

}  // namespace
}  // namespace shinestroke
