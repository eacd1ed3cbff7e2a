// SettingsWindow: the window of the figure's settings, made from the table
// of settings (plot/settings_table.h): one control per row, labelled by the
// row's label, of the row's kind (a check box, a combo box of the row's
// value names, a spin box within the row's range, a colour button, a line
// of text, two spin boxes for a size, a decimal spin box for the line
// width). A change reads the control's texts
// through the row and emits settingsChosen at once with the whole figure;
// the window never draws, keeps or applies a setting itself.
//
// The turn and the fit are left out (a drag and the Fit command set them);
// the line width goes no thinner than smooth lines draw
// (kSmallestSmoothLineWidth, plot/line_width.h). The window is not modal; its close is reported
// (closedByUser) so that whether it stays open can be kept.
#pragma once

#include <QWidget>
#include <string_view>
#include <vector>

#include "plot/figure_settings.h"
#include "plot/settings_table.h"

namespace parsurf {

class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsWindow(QWidget* parent = nullptr);

  // Shows `settings` in the controls without emitting settingsChosen.
  void ShowSettings(const FigureSettings& settings);
  const FigureSettings& Settings() const { return settings_; }
  // The control of the row whose key in a surface file is `key`, or null
  // for a row left out.
  QWidget* ControlOf(std::string_view key) const;
  // Whether the row's control is shown and enabled.
  static bool Usable(const SettingRow& row);

 signals:
  void settingsChosen(const parsurf::FigureSettings& settings);
  // The user closed the window.
  void closedByUser();
  // The window became the active one (the figure may have changed meanwhile).
  void activated();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Control {
    const SettingRow* row;
    QWidget* widget;
  };
  QWidget* MakeControl(const SettingRow& row);
  // The control's value as the row's texts.
  std::vector<std::string> TextsOf(const Control& control) const;
  void ShowTexts(const Control& control, const std::vector<std::string>& texts);
  void Changed(const SettingRow& row);

  std::vector<Control> controls_;
  FigureSettings settings_;
  bool showing_ = false;
};

}  // namespace parsurf
