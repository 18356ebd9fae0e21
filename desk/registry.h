#pragma once

// Makes the login dialog and the main window known to the window registry.
void registerDeskWindows();
