// The catalogue menu. Unfinished: not built yet, a catalogue ends the run at once.
#include "catalogue/catalogue.h"

void ShowCatalogue() {}
