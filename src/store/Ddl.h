#pragma once

#include "store/Location.h"

#include <QString>

namespace store {

// Table definitions are written once for both engines with these type words, which
// this function turns into each engine's own:
//   {id}      auto-numbered primary key         {int} 32-bit integer   {bigint} 64-bit integer
//   {money}   amount in ten-thousandths         {rate} exact rate in millionths
//   {bool}    boolean                           {date} day   {time} time of day
//   {text}    text of any length                {real} floating point (measurements only)
//   {fold}    the function that folds case in every script, for indexes on names
QString ddl(Engine engine, const QString &statement);

// The name of the case fold of every script: lower() on PostgreSQL (whose database must
// fold Cyrillic), on SQLite a function of the program's own. It does not take SQLite's
// own name, whose lower() folds ASCII only: a stock tool working on the file would
// otherwise compute other keys than the program's indexes hold, and so damage them
// silently; without the function it fails loudly instead.
QString foldFunction(Engine engine);
inline constexpr char kSqliteFoldFunction[] = "vedrina_fold";

// A table or column name, quoted for a statement: only a plain name (letters, digits,
// underscores, at most 63) is taken, in lower case as both engines keep the program's
// names; any other is refused (DbError), so that a name read from a catalogue is never
// spliced in unchecked.
QString quotedName(const QString &name);

class Database;

// Moves each identity counter of a PostgreSQL database past the highest id its table
// holds, so that new rows never collide with rows copied in with their ids. Nothing on
// SQLite, whose counters follow the rows.
void moveIdentityCounters(Database &db);

} // namespace store
