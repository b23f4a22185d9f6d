/*
 * Shows an address as four line edits with dot labels between them and converts it from and to
 * text through split_address and join_address. The widget filters the events of its own edits, so
 * that the dot key and a new focus make the four behave like one field. Several of these widgets
 * can be chained, each holding a plain pointer to the next.
 */
#include "editors/ipv4_edit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "update/update_plan.h"

namespace tessary {

namespace {

// A dot sits this far below the top of its octets.
constexpr int kDotDrop = 4;

}  // namespace

Ipv4Edit::Ipv4Edit(const QString& prefix, const Ipv4EditLayout& layout, QWidget* parent) : QWidget(parent) {
  int height = layout.octet_height;
  for (int i = 0; i < 4; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(prefix + QString::number(i + 1));
    edit->setGeometry(i * layout.octet_step, 0, layout.octet_width, layout.octet_height);
    edit->installEventFilter(this);
    // textEdited is sent for typing only, so set_octets and set_text do not emit edited.
    connect(edit, &QLineEdit::textEdited, this, &Ipv4Edit::edited);
    octets_[static_cast<std::size_t>(i)] = edit;
    if (i < 3) {
      auto* dot = new QLabel(QStringLiteral("."), this);
      dot->move(i * layout.octet_step + layout.octet_width + layout.dot_gap, kDotDrop);
      height = std::max(height, kDotDrop + dot->height());  // the whole dot label, not clipped
    }
  }
  // The fourth octet starts three steps in and ends the widget: a step of 40 and an octet width of
  // 30 give 150.
  resize(3 * layout.octet_step + layout.octet_width, height);
}

std::array<std::string, 4> Ipv4Edit::octets() const {
  std::array<std::string, 4> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = utf8(octets_[i]->text());
  return texts;
}

void Ipv4Edit::set_octets(const std::array<std::string, 4>& octets) {
  for (std::size_t i = 0; i < octets.size(); ++i) octets_[i]->setText(qs(octets[i]));
}

std::string Ipv4Edit::text() const { return update::join_address(octets()); }

bool Ipv4Edit::set_text(std::string_view stored) {
  const std::optional<std::array<std::string, 4>> parts = update::split_address(stored);
  if (parts) set_octets(*parts);
  return parts.has_value();
}

void Ipv4Edit::set_hints(const TextTable& texts, int first_text) {
  for (int i = 0; i < 4; ++i) octet(i)->setToolTip(plain_tool_tip(qs(texts[first_text + i])));
}

bool Ipv4Edit::eventFilter(QObject* watched, QEvent* event) {
  const auto it = std::find(octets_.begin(), octets_.end(), watched);
  // Events of anything but the four octets get the default handling.
  if (it == octets_.end()) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
    // "." moves on to the next octet instead of being typed.
    if (std::next(it) != octets_.end()) {
      (*std::next(it))->setFocus();
    } else if (next_ != nullptr) {
      next_->octet(0)->setFocus();
    }
    // True ends the event here, so the edit never receives the dot, even in the last octet with
    // nothing to move on to.
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    // Select the whole octet once the focus has settled, so typing replaces it.
    QTimer::singleShot(0, *it, &QLineEdit::selectAll);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tessary
