#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <string_view>

class QLineEdit;

namespace tessary {

class TextTable;

// How an Ipv4Edit places its four octet edits, in its own coordinates: the
// first at 0, 0, each next one octet_step further right, a "." label dot_gap
// after each of the first three.
struct Ipv4EditLayout {
  int octet_width;
  int octet_height;
  int octet_step;
  int dot_gap;
};

// An IPv4 address as four octet edits with dots between them, named prefix +
// "1" .. "4". The octets hold free text; the window checks them when it needs
// them. The key "." is never typed: it moves on to the next octet (from the
// last one to the first octet of the next address edit, if any), and an octet
// that gets the focus selects its whole text so that typing replaces it.
class Ipv4Edit : public QWidget {
  Q_OBJECT

 public:
  Ipv4Edit(const QString& prefix, const Ipv4EditLayout& layout, QWidget* parent);

  std::array<std::string, 4> octets() const;
  void set_octets(const std::array<std::string, 4>& octets);
  // The four octets joined with dots, as typed.
  std::string text() const;
  // Fills the octets from a stored address when it splits into four whole
  // numbers from 0 to 255; otherwise leaves them and answers false.
  bool set_text(std::string_view stored);

  QLineEdit* octet(int position) const { return octets_.at(static_cast<std::size_t>(position)); }
  // Where "." in the last octet moves on to; nullptr: nowhere.
  void set_next(Ipv4Edit* next) { next_ = next; }
  // The hints of the four octets: the texts first_text to first_text + 3.
  void set_hints(const TextTable& texts, int first_text);

 signals:
  // The user typed into an octet.
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QLineEdit*, 4> octets_{};
  Ipv4Edit* next_ = nullptr;
};

}  // namespace tessary
