#pragma once

// Registers the factories of the member register's windows.
void registerMembersWindows();
