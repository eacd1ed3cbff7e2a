#include "ui/message_boxes.h"

#include <QMessageBox>
#include <QString>

#include "expr/messages.h"
#include "ui/kept_figure.h"

namespace parsurf {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowCriticalBox(QWidget* parent, std::string_view title, std::string_view text) {
  QMessageBox box(QMessageBox::Critical, FromUtf8(title), FromUtf8(text), QMessageBox::NoButton,
                  parent);
  // A plain "OK": the standard button would carry a style's icon.
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}

}  // namespace

std::string FaultText(std::string_view text) {
  std::string shown(text);
  // Compared as bytes: the last byte of any non-ASCII UTF-8 character also
  // sorts after ".".
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown.push_back('.');
  return shown;
}

std::string WindowMessage(std::string_view message) {
  const bool english = ReadKeptSettings().english;
  return std::string(english ? messages::InEnglish(message) : message);
}

void ShowErrorBox(QWidget* parent, std::string_view message) {
  ShowCriticalBox(parent, "Error", WindowMessage(message));
}

void ShowFaultBox(QWidget* parent, std::string_view text) {
  ShowCriticalBox(parent, kApplicationTitle, FaultText(WindowMessage(text)));
}

}  // namespace parsurf
