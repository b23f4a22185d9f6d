/*
 * Checks the rules behind the options dialog without opening a window: paging of the language
 * list, the choice of flag, the texts, the state of the connection controls and the storing of the
 * choices. The paging and control tests pass plain values in and compare the returned struct,
 * while those that need files work in a temporary folder. Previewing and storing are separate
 * steps: a preview reloads the text table only, and apply_option_choices is what puts the language
 * into the settings.
 */
#include "options/software_options.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "i18n/text_table.h"
#include "support/temp_dir.h"
#include "workspace/settings.h"

namespace tessary::options {
namespace {

using testing::write_file;

namespace fs = std::filesystem;
using testing::TempDir;

// Pages count from 1 and hold six names: L10 to L15, L16 to L21, then L22 alone. The arrows are
// hidden at the end they cannot pass.
TEST(LanguagePage, ThirteenLanguagesMakeThreePages) {
  std::vector<std::string> files;
  for (int i = 0; i < 13; ++i) files.push_back("L" + std::to_string(10 + i) + ".lng");

  const LanguagePage first = language_page(files, 1);
  EXPECT_EQ(first.pages, 3);
  EXPECT_FALSE(first.prev_visible);
  EXPECT_TRUE(first.next_visible);
  EXPECT_EQ(first.names, (std::vector<std::string>{"L10", "L11", "L12", "L13", "L14", "L15"}));

  const LanguagePage second = language_page(files, 2);
  EXPECT_TRUE(second.prev_visible);
  EXPECT_TRUE(second.next_visible);
  EXPECT_EQ(second.names.front(), "L16");

  const LanguagePage third = language_page(files, 3);
  EXPECT_TRUE(third.prev_visible);
  EXPECT_FALSE(third.next_visible);
  EXPECT_EQ(third.names, (std::vector<std::string>{"L22"}));
}

TEST(LanguagePage, NoLanguagesShowPageOneOfNone) {
  const LanguagePage page = language_page({}, 1);
  EXPECT_EQ(page.pages, 0);
  EXPECT_TRUE(page.names.empty());
  EXPECT_FALSE(page.prev_visible);
  EXPECT_TRUE(page.next_visible);  // visible, and does nothing
  // Going forward from page 1 of 0 stays on 1, so the page number does not follow the count down
  // to zero.
  EXPECT_EQ(turn_page(1, 0, true), 1);
}

TEST(LanguagePage, TurningStopsAtTheEnds) {
  EXPECT_EQ(turn_page(1, 3, true), 2);
  EXPECT_EQ(turn_page(3, 3, true), 3);
  EXPECT_EQ(turn_page(2, 3, false), 1);
  EXPECT_EQ(turn_page(1, 3, false), 1);
}

// The files are added one at a time, so each step of the fallback is seen: nothing, then the
// shared picture, then the language's own, which wins although the shared one is still there.
TEST(FlagPicture, OwnFlagThenDefaultThenNone) {
  TempDir dir;
  EXPECT_FALSE(flag_picture(dir.path(), "Italiano"));
  write_file(dir.path() / "DefaultFlag.bmp", "BM");
  EXPECT_EQ(flag_picture(dir.path(), "Italiano"), dir.path() / "DefaultFlag.bmp");
  write_file(dir.path() / "Italiano.bmp", "BM");
  EXPECT_EQ(flag_picture(dir.path(), "Italiano"), dir.path() / "Italiano.bmp");
}

TEST(OptionTexts, JoinTheTableTexts) {
  // A table into which no file was loaded already holds the English texts.
  TextTable texts;
  EXPECT_EQ(page_caption(texts, 2, 3), "Page 2 / 3");
  EXPECT_EQ(change_language_question(texts, "English", "Italiano"),
            "Do you want to change the Language from English to Italiano?");
}

// The update box depends on the internet box alone, but the button needs both ticks.
TEST(ConnectionControls, CheckAtStartNeedsTheInternet) {
  const struct {
    bool internet, update, update_enabled, button_enabled;
  } cases[] = {
      {false, false, false, false},
      {false, true, false, false},
      {true, false, true, false},
      {true, true, true, true},
  };
  for (const auto& c : cases) {
    const ConnectionControls controls = connection_controls(c.internet, c.update);
    EXPECT_EQ(controls.update_enabled, c.update_enabled) << c.internet << c.update;
    EXPECT_EQ(controls.check_button_enabled, c.button_enabled) << c.internet << c.update;
  }
}

TEST(LanguagePreview, ReloadsTheTextsButKeepsTheSetting) {
  TempDir dir;
  AppState state(dir.path());
  // The language folder has to exist before a file can be written into it.
  state.workspace.create_folders();
  write_file(state.workspace.language_dir() / "Italiano.lng", "STR20 = Imposta Comunicazione\n");
  state.settings.language = "English";

  load_language_for_preview(state.texts, state.workspace.language_dir(), "Italiano");
  EXPECT_EQ(state.texts[20], "Imposta Comunicazione");
  EXPECT_EQ(state.settings.language, "English");

  // A file that vanished since it was listed: English texts, setting untouched.
  fs::remove(state.workspace.language_dir() / "Italiano.lng");
  load_language_for_preview(state.texts, state.workspace.language_dir(), "Italiano");
  EXPECT_EQ(state.texts[20], "Set Communication");
  EXPECT_EQ(state.settings.language, "English");
}

TEST(OptionChoices, OkStoresTheCheckAtStartEvenWhenItsBoxIsDisabled) {
  ProgramSettings settings;
  OptionChoices choices;
  choices.language = "Italiano";
  choices.enable_internet = false;
  choices.enable_update = true;
  choices.double_click_auto_size = true;
  apply_option_choices(settings, choices);
  EXPECT_EQ(settings.language, "Italiano");
  EXPECT_TRUE(settings.enable_update);
  // The stored tick alone does not enable the check, because the internet is off.
  EXPECT_FALSE(version_check_enabled(settings));
  EXPECT_TRUE(settings.table_options.double_click_auto_size);
  // Not set in choices, so it stays at its default of false.
  EXPECT_FALSE(settings.table_options.enable_jump_field_tables);
}

}  // namespace
}  // namespace tessary::options
