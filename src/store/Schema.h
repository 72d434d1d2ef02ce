#pragma once

#include "store/Migrator.h"

#include <vector>

namespace store {

// Every step of the database schema, oldest first.
std::vector<Migration> schemaMigrations();

} // namespace store
