#pragma once
// Forwards the program-wide notices (labels changed 0xA001, pick lists changed 0xA002) to every
// open child window of the main window, as a QEvent of the same number. Installing it again
// does nothing; the main window installs it at start-up, the options dialog makes sure of it.
void InstallNoticeForwarding();
