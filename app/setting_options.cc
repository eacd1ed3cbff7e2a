/*
 * Walks the settings table rather than the command line, so settings are applied in table order,
 * however the options were typed. All rows write into the same settings, and the first failure
 * stops the walk.
 */
#include "app/setting_options.h"

#include <span>
#include <vector>

namespace parsurf {

Status ReadSettingOptions(const ParsedArguments& args, unsigned takes, unsigned skip,
                          FigureSettings& settings, const SettingsCheck& check) {
  for (const SettingRow& row : SettingRows()) {
    if ((row.takes & takes) == 0 || (row.takes & skip) != 0) continue;
    const std::vector<std::string>* values = args.Values(row.option);
    if (values == nullptr) continue;
    // A flag given says its row's value.
    const std::vector<std::string> given{std::string(row.givenText)};
    const std::span<const std::string> texts = row.valueCount == 0 ? given : *values;
    if (Status read = ReadSetting(row, texts, settings); !read) return read;
    // The check sees this row's value and the earlier rows', not those still to come.
    if (check) {
      if (Status checked = check(row, settings); !checked) return checked;
    }
  }
  return Ok();
}

}  // namespace parsurf
