// The catalogue menu: the backdrop, the title bar, the hint and the list of titles.
#pragma once

// Runs the menu; each chosen document opens in the viewer. Returns when the user leaves.
void ShowCatalogue();
