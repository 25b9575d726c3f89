#pragma once

#include <QString>

// Secrets the platform protocol needs that used to be built into the program. Each is a
// setting of the common table with its former value as default, kept in this one place.
namespace credentials {

// Key "login_fixed_word": the 9-letter word of an account-less login.
QString anonymousLoginWord();

} // namespace credentials
