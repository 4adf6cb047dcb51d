#pragma once
// The program's start-up and shut-down, in their fixed order. The steps that need a person
// (the connection dialog, the login) or a database are injectable, so tests run the sequence
// with scripted answers.
#include <QString>
#include <functional>

// Loads what every window needs once connected: the employee field captions from the
// options store, the company information and the department tree.
void LoadAppObjects();
