/*
 * Fills each text, numeric or expression, from its row in kPanelFields.
 */
#include "plot/panel_texts.h"

namespace parsurf {

PanelTexts DefaultPanelTexts() {
  PanelTexts texts;
  for (const PanelFieldRow& row : kPanelFields) texts[row.field] = row.defaultText;
  return texts;
}

}  // namespace parsurf
