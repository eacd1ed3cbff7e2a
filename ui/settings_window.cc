/*
 * Turns the table of settings into a form and keeps the controls and settings_ in step.
 * MakeControl builds a widget for each row shown and connects its signal to Changed, which reads
 * the widget through TextsOf, has ReadSetting put the texts into settings_ and emits
 * settingsChosen. ShowSettings goes the other way, through ShowTexts, with showing_ set so that
 * the signals the widgets send meanwhile are ignored. Values pass between the two sides as texts,
 * so TextsOf and ShowTexts must agree on the form each kind of control uses.
 */
#include "ui/settings_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <string>

#include "plot/line_width.h"
#include "plot/picture_size.h"

namespace parsurf {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "a|b" gives "a" and "b"; an empty text gives no parts, and a bar at the end adds no empty part
// after it.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    parts.emplace_back(text.substr(0, bar));
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return parts;
}

// A choice's items: each value's texts and its name in the window.
std::vector<std::pair<std::string, QString>> ChoiceItems(const SettingRow& row) {
  std::vector<std::string> values = Split(row.valueNames);
  // A default that the row's value names leave out goes in front, so the labels, matched by
  // position, must count it as the first: names "a|b" with the default "none" give none, a, b.
  const std::vector<std::string> defaults = DefaultTexts(row);
  if (!defaults.empty() && std::find(values.begin(), values.end(), defaults[0]) == values.end()) {
    values.insert(values.begin(), defaults[0]);
  }
  const std::vector<std::string> labels = Split(row.choiceLabels);
  std::vector<std::pair<std::string, QString>> items;
  for (std::size_t i = 0; i < values.size(); ++i) {
    items.emplace_back(values[i], Text(i < labels.size() ? labels[i] : values[i]));
  }
  return items;
}

// The decimals of the line width's spin box.
constexpr int kLineWidthDecimals = 3;

// The colour button shows a swatch and the colour's digits.
void ShowColor(QPushButton* button, const QString& digits) {
  const QColor color(QStringLiteral("#") + digits);
  QPixmap swatch(16, 16);
  swatch.fill(Qt::gray);  // a frame, so that white shows on a white button
  // The painter is a temporary, so it has finished with the swatch before the icon is made from
  // it.
  QPainter(&swatch).fillRect(1, 1, 14, 14, color);
  button->setIcon(QIcon(swatch));
  button->setText(QStringLiteral("#") + digits);
  // TextsOf reads the colour from this property, not from the button's text.
  button->setProperty("digits", digits);
}

}  // namespace

bool SettingsWindow::Usable(const SettingRow& row) {
  return row.control != SettingControl::kAngles && row.key != "fit";
}

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Settings"));
  setWindowTitle(QStringLiteral("Settings"));
  auto* form = new QFormLayout(this);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (const SettingRow& row : SettingRows()) {
    // The view, the turn and the fit are the view itself in the windows: its
    // axis images, a drag and a command.
    if (row.control == SettingControl::kAngles || row.key == "fit") continue;
    QWidget* widget = MakeControl(row);
    widget->setObjectName(Text(row.key));
    widget->setToolTip(Text(row.help));
    widget->setEnabled(Usable(row));
    controls_.push_back({&row, widget});
    if (row.control == SettingControl::kCheck) {
      form->addRow(QString(), widget);
    } else {
      form->addRow(Text(row.label) + QStringLiteral(":"), widget);
    }
  }
  ShowSettings(FigureSettings{});
}

QWidget* SettingsWindow::MakeControl(const SettingRow& row) {
  // Both this and the colour button's handler hold the row by reference, and Changed finds the
  // control by the row's address, so the table's rows must stay in place as long as the window
  // lives.
  const auto changed = [this, &row] { Changed(row); };
  switch (row.control) {
    case SettingControl::kCheck: {
      auto* box = new QCheckBox(Text(row.label), this);
      connect(box, &QCheckBox::toggled, this, changed);
      return box;
    }
    case SettingControl::kChoice: {
      auto* combo = new QComboBox(this);
      for (const auto& [value, label] : ChoiceItems(row)) {
        combo->addItem(label, QString::fromStdString(value));
      }
      // Connected after the items are in, as the first one added moves the current index from -1
      // to 0 and would call Changed.
      connect(combo, &QComboBox::currentIndexChanged, this, changed);
      return combo;
    }
    case SettingControl::kWholeNumber: {
      auto* spin = new QSpinBox(this);
      spin->setRange(row.least, row.most);
      // Typing 120 reports one change when the entry is finished, not 1, 12 and 120.
      spin->setKeyboardTracking(false);
      connect(spin, &QSpinBox::valueChanged, this, changed);
      return spin;
    }
    case SettingControl::kSize: {
      auto* both = new QWidget(this);
      auto* line = new QHBoxLayout(both);
      line->setContentsMargins(0, 0, 0, 0);
      for (const char* name : {"width", "height"}) {
        auto* spin = new QSpinBox(both);
        // TextsOf and ShowTexts find the two boxes by these names.
        spin->setObjectName(QString::fromLatin1(name));
        spin->setRange(kMinPictureSide, kMaxPictureSide);
        spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        spin->setKeyboardTracking(false);
        connect(spin, &QSpinBox::valueChanged, this, changed);
        line->addWidget(spin);
        if (std::string_view(name) == "width") {
          auto* by = new QLabel(QStringLiteral("×"), both);
          by->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
          line->addWidget(by);
        }
      }
      line->addStretch(1);
      return both;
    }
    case SettingControl::kColor: {
      auto* button = new QPushButton(this);
      connect(button, &QPushButton::clicked, this, [this, button, &row] {
        const QColor chosen = QColorDialog::getColor(QColor(button->text()), this, Text(row.label));
        if (!chosen.isValid()) return;
        // name() gives "#rrggbb" and mid(1) drops the "#"; the button must hold the new digits
        // before Changed reads them.
        ShowColor(button, chosen.name().mid(1));
        Changed(row);
      });
      return button;
    }
    case SettingControl::kNumber: {
      // The line width, from the thinnest that smooth lines draw (rounded
      // up to the decimals shown) to the widest the setting takes.
      auto* spin = new QDoubleSpinBox(this);
      // The decimals come before the range because the spin box rounds its limits to them.
      // Rounding up keeps the least value from falling below the limit: 0.0123, say, would become
      // 12.3, then 13, then 0.013.
      spin->setDecimals(kLineWidthDecimals);
      const double scale = std::pow(10.0, kLineWidthDecimals);
      spin->setRange(std::ceil(kSmallestSmoothLineWidth * scale) / scale, kMostLineWidth);
      spin->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
      spin->setKeyboardTracking(false);
      connect(spin, &QDoubleSpinBox::valueChanged, this, changed);
      return spin;
    }
    case SettingControl::kText:
    case SettingControl::kAngles: {
      auto* edit = new QLineEdit(this);
      // textEdited comes from the user's typing only, not from setText.
      connect(edit, &QLineEdit::textEdited, this, changed);
      return edit;
    }
  }
  return new QWidget(this);
}

std::vector<std::string> SettingsWindow::TextsOf(const Control& control) const {
  QWidget* widget = control.widget;
  switch (control.row->control) {
    case SettingControl::kCheck:
      return {static_cast<QCheckBox*>(widget)->isChecked() ? "true" : "false"};
    case SettingControl::kChoice:
      // The item's data is the row's value; the label in the list is only for show.
      return {static_cast<QComboBox*>(widget)->currentData().toString().toStdString()};
    case SettingControl::kWholeNumber:
      return {std::to_string(static_cast<QSpinBox*>(widget)->value())};
    case SettingControl::kSize: {
      const auto* width = widget->findChild<QSpinBox*>(QStringLiteral("width"));
      const auto* height = widget->findChild<QSpinBox*>(QStringLiteral("height"));
      return {std::to_string(width->value()) + "x" + std::to_string(height->value())};
    }
    case SettingControl::kColor:
      return {widget->property("digits").toString().toStdString()};
    case SettingControl::kNumber:
      return {
          QString::number(static_cast<QDoubleSpinBox*>(widget)->value(), 'f', kLineWidthDecimals)
              .toStdString()};
    case SettingControl::kText:
    case SettingControl::kAngles:
      return {static_cast<QLineEdit*>(widget)->text().toStdString()};
  }
  return {};
}

void SettingsWindow::ShowTexts(const Control& control, const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  const QString text = QString::fromStdString(texts[0]);
  QWidget* widget = control.widget;
  switch (control.row->control) {
    case SettingControl::kCheck:
      static_cast<QCheckBox*>(widget)->setChecked(texts[0] == "true");
      break;
    case SettingControl::kChoice: {
      auto* combo = static_cast<QComboBox*>(widget);
      // findData gives -1 for a value not in the list, and the first item is then shown.
      combo->setCurrentIndex(std::max(0, combo->findData(text)));
      break;
    }
    case SettingControl::kWholeNumber:
      static_cast<QSpinBox*>(widget)->setValue(text.toInt());
      break;
    case SettingControl::kSize: {
      const QStringList sides = text.split(QLatin1Char('x'));
      if (sides.size() != 2) break;
      // Each setValue can send valueChanged, the first while the height is still the old one;
      // showing_ keeps Changed from taking that mixed size.
      widget->findChild<QSpinBox*>(QStringLiteral("width"))->setValue(sides[0].toInt());
      widget->findChild<QSpinBox*>(QStringLiteral("height"))->setValue(sides[1].toInt());
      break;
    }
    case SettingControl::kColor:
      ShowColor(static_cast<QPushButton*>(widget), text);
      break;
    case SettingControl::kNumber:
      static_cast<QDoubleSpinBox*>(widget)->setValue(text.toDouble());
      break;
    case SettingControl::kText:
    case SettingControl::kAngles: {
      auto* edit = static_cast<QLineEdit*>(widget);
      // The user typing keeps the cursor where it is.
      if (edit->text() != text) edit->setText(text);
      break;
    }
  }
}

void SettingsWindow::ShowSettings(const FigureSettings& settings) {
  settings_ = settings;
  showing_ = true;
  for (const Control& control : controls_) ShowTexts(control, ShownTexts(*control.row, settings));
  showing_ = false;
}

QWidget* SettingsWindow::ControlOf(std::string_view key) const {
  for (const Control& control : controls_) {
    if (control.row->key == key) return control.widget;
  }
  return nullptr;
}

// Takes over what the user set in the row's control. The new value is in settings_ before
// settingsChosen goes out, so a slot that calls Settings() sees it.
void SettingsWindow::Changed(const SettingRow& row) {
  if (showing_) return;
  for (const Control& control : controls_) {
    if (control.row != &row) continue;
    const std::vector<std::string> texts = TextsOf(control);
    // ReadSetting runs here only for the default's texts; when it takes them, the test below reads
    // them again and the change goes on to the signal.
    if (texts == DefaultTexts(row) && !ReadSetting(row, texts, settings_)) {
      // A default the option has no name for ("none" for no shading): the
      // other settings as they are, this one at its default.
      FigureSettings reset;
      // Goes over the whole table, not just the rows with a control, so that settings not shown
      // here are carried over too; a row that writes no texts stays at its default.
      for (const SettingRow& other : SettingRows()) {
        if (&other == &row) continue;
        const std::vector<std::string> kept = other.write(settings_);
        if (!kept.empty()) ReadSetting(other, kept, reset);
      }
      settings_ = reset;
    } else if (!ReadSetting(row, texts, settings_)) {
      // Refused: the control shows the setting as it is.
      ShowSettings(settings_);
      return;
    }
    emit settingsChosen(settings_);
    return;
  }
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closedByUser();
}

void SettingsWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // ActivationChange comes both when the window becomes active and when it stops being so; only
  // the first is reported.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
}

}  // namespace parsurf
