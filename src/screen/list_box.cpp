// The list box. Unfinished: not built yet, it ends at once without a choice.
#include "screen/list_box.h"

PickResult PickFromList(const uint8_t*, int, int count, int current, int top) {
  (void)count;
  return PickResult{27, current, top};
}
