/*
 * Styles the widgets of windows and dialogs and puts the texts of a language table on them.
 * Controls are found by object name, so the names given by the helpers that build buttons and
 * labels are the keys that apply_texts can look up later. Those helpers leave most captions empty
 * and hand back the widget the caller still has to fill or connect. Tool tips pass through
 * plain_tool_tip, which keeps markup characters in a text from being interpreted.
 */
#include "i18n/qt_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QDesktopServices>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include "i18n/text_table.h"
#include "model/product.h"

namespace tessary {

void apply_window_style(QWidget* window) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, QColor(0xF8, 0xF7, 0xED));
  window->setPalette(palette);
  // A child widget does not paint its palette's Window colour unless this is set.
  window->setAutoFillBackground(true);
}

void style_product_code_label(QWidget* label) {
  QFont font = label->font();
  font.setPixelSize(32);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::gray);
  label->setPalette(palette);
}

void style_description_label(QWidget* label) {
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::gray);
  label->setPalette(palette);
}

namespace {

// The tab widget whose page the control is (a page sits in the tab widget's
// stack), or nullptr.
QTabWidget* tab_widget_of(QWidget* control) {
  // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
  // grandparent. The indexOf test rejects other widgets at that depth, for which it gives -1.
  QWidget* stack = control->parentWidget();
  auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return tabs != nullptr && tabs->indexOf(control) >= 0 ? tabs : nullptr;
}

}  // namespace

void apply_texts(QWidget* window, const TextTable& texts, std::initializer_list<TextBinding> bindings) {
  for (const TextBinding& binding : bindings) {
    // An empty object name stands for the window itself.
    QWidget* control =
        *binding.object == '\0' ? window : window->findChild<QWidget*>(QString::fromLatin1(binding.object));
    Q_ASSERT_X(control != nullptr, "apply_texts", binding.object);
    // The assertion vanishes in release builds; there an unknown name skips its binding and the
    // rest still apply.
    if (control == nullptr) continue;
    const QString text = qs(texts[binding.index]);
    if (binding.target == TextBinding::Hint) {
      // Tested before the kind of control, so any widget, the window included, can take a hint.
      control->setToolTip(plain_tool_tip(text));
    } else if (control == window) {
      window->setWindowTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      label->setTextFormat(Qt::PlainText);
      label->setText(text);
      label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      // A tab page that is itself a group box gets its title here and never reaches the tab
      // caption below.
      group->setTitle(text);
    } else if (QTabWidget* tabs = tab_widget_of(control)) {
      tabs->setTabText(tabs->indexOf(control), text);
    }
  }
}

QPushButton* add_ok_cancel_buttons(QDialog* dialog, int width, int height) {
  constexpr int kButtonWidth = 112;
  constexpr int kButtonHeight = 28;
  auto* ok = new QPushButton(dialog);
  ok->setObjectName("Btn_OK");
  auto* cancel = new QPushButton(dialog);
  cancel->setObjectName("Btn_Cancel");
  // Places both buttons from the bottom right corner with gaps of 8. In a 400 by 300 dialog OK
  // starts at x 160 and ends at 272, Cancel starts at 280, and both have y 264.
  ok->setGeometry(width - 2 * (8 + kButtonWidth), height - 8 - kButtonHeight, kButtonWidth, kButtonHeight);
  cancel->setGeometry(width - 8 - kButtonWidth, height - 8 - kButtonHeight, kButtonWidth, kButtonHeight);
  // Buttons in a QDialog are auto-default otherwise, and Enter could press one of them.
  for (QPushButton* button : {ok, cancel}) button->setAutoDefault(false);
  // Only Cancel is connected; the caller decides what the returned OK button does.
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return ok;
}

QLabel* add_title_panel(QWidget* dialog, int width) {
  auto* panel = new QWidget(dialog);
  panel->setObjectName("P_Title");
  panel->setGeometry(0, 0, width, 69);
  auto* code = add_plain_label(panel, "L_SW_Code");
  code->setText(product::kProductCode);
  code->move(16, 8);
  style_product_code_label(code);
  // Measured after styling, since the 32-pixel font determines the size.
  code->adjustSize();
  auto* description = add_plain_label(panel, "L_SW_Desc");
  description->move(16, 42);
  style_description_label(description);
  return description;
}

QLabel* add_plain_label(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QString plain_tool_tip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;  // Qt shows it as plain text already
  // Escaping shows tags literally, and pre-wrap keeps the line breaks that HTML would collapse.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

void set_check_box_texts(QCheckBox* check, const QString& caption, const QString& hint) {
  QStyleOptionButton option;
  option.initFrom(check);
  option.text = caption;
  // The room follows from the check box's current size, so its geometry must be set before this
  // call.
  const int room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
  const QFontMetrics metrics = check->fontMetrics();
  if (metrics.horizontalAdvance(caption) <= room) {
    check->setText(caption);
    check->setToolTip(plain_tool_tip(hint));
    return;
  }
  // The shortened caption loses its end, so the tool tip carries it in full, above the hint if
  // there is one.
  check->setText(metrics.elidedText(caption, Qt::ElideRight, room));
  check->setToolTip(plain_tool_tip(hint.isEmpty() ? caption : caption + QLatin1Char('\n') + hint));
}

void set_elided_label_text(QLabel* label, const QString& text, int width) {
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, width));
  label->setToolTip(plain_tool_tip(text));
  label->adjustSize();
}

QLabel* add_link_label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(label, &QLabel::linkActivated, label,
                   [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
  return label;
}

QString link_markup(std::string_view url, std::string_view text) {
  // Escaping keeps a quote in the address from ending the href attribute. Both values go into one
  // arg call because chained calls would take a sequence such as %20 in the address for a
  // placeholder.
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(qs(url).toHtmlEscaped(), qs(text).toHtmlEscaped());
}

}  // namespace tessary
