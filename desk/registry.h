#pragma once

// Makes the windows of logins, the main window, operators, the shop identity and the
// maintenance of the database known to the window registry.
void registerDeskWindows();
