#pragma once

#include <QString>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace tessary {

class TextTable;

// Core texts are UTF-8 std::strings; widgets hold QStrings.
inline QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Where a window's text from the text table goes: the caption (window title,
// label, button, check box, group box or tab page text) or the hint (tool tip) of the
// control with that object name; an empty object name means the window itself.
struct TextBinding {
  enum Target { Caption, Hint };
  const char* object;
  Target target;
  int index;
};

// Applies the bindings in order; labels are resized to their new text. Every
// text shows as it stands: labels are set to plain text and hints go through
// plain_tool_tip.
void apply_texts(QWidget* window, const TextTable& texts, std::initializer_list<TextBinding> bindings);

// The light grey-blue background of every window, and the product code and
// description labels at the top of each.
void apply_window_style(QWidget* window);
void style_product_code_label(QWidget* label);
void style_description_label(QWidget* label);

// "Btn_OK" and "Btn_Cancel" in the bottom right corner of a dialog of the given
// size; Cancel closes the dialog without a result, OK is the caller's to connect.
QPushButton* add_ok_cancel_buttons(QDialog* dialog, int width, int height);

// The panel "P_Title" along the top of a dialog with the product code
// ("L_SW_Code") and an empty description label ("L_SW_Desc"), which is returned.
QLabel* add_title_panel(QWidget* dialog, int width);

// A label with that object name that shows its text as it stands, never as
// markup: label texts come from language files, configurations and folder names.
QLabel* add_plain_label(QWidget* parent, const QString& name);

// The tool tip that shows text as it stands. Qt takes a tool tip that looks like
// markup for rich text (and loads the pictures it names), so such a text is
// escaped into rich text that reads exactly as the text.
QString plain_tool_tip(const QString& text);

// Sets a check box's caption and hint. A caption wider than the control (a long
// translation, a large desktop font) is cut at its end with an ellipsis; the
// whole caption then leads the hint.
void set_check_box_texts(QCheckBox* check, const QString& caption, const QString& hint);

// Sets a label's text shortened in the middle to at most width pixels; the whole
// text is its hint. For names from outside the program that run past a frame.
void set_elided_label_text(QLabel* label, const QString& text, int width);

// A label that shows link markup and opens its links in the system's browser.
QLabel* add_link_label(QWidget* parent, const char* name);
// The markup of a link with a visible text, both escaped.
QString link_markup(std::string_view url, std::string_view text);

}  // namespace tessary
