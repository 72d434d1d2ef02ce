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
QString ddl(Engine engine, const QString &statement);

} // namespace store
