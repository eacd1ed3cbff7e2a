#include "app/setting_options.h"

#include <span>
#include <vector>

namespace parsurf {

std::optional<std::string> ReadSettingOptions(const ParsedArguments& args, unsigned takes,
                                              unsigned skip, FigureSettings& settings,
                                              const SettingsCheck& check) {
  for (const SettingRow& row : SettingRows()) {
    if ((row.takes & takes) == 0 || (row.takes & skip) != 0) continue;
    const std::vector<std::string>* values = args.Values(row.option);
    if (values == nullptr) continue;
    // A flag given says its row's value.
    const std::vector<std::string> given{std::string(row.givenText)};
    const std::span<const std::string> texts = row.valueCount == 0 ? given : *values;
    if (std::optional<std::string> error = ReadSetting(row, texts, settings)) return error;
    if (check) {
      if (std::optional<std::string> error = check(row, settings)) return error;
    }
  }
  return std::nullopt;
}

}  // namespace parsurf
