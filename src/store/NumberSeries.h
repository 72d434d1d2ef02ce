#pragma once

namespace store {

class Database;

// The running numbers the program hands out (orders, goods receipts, protocols,
// invoices): "the highest + 1", given inside the write transaction of the event.
enum class NumberSeries { Orders = 1, GoodsReceipts = 2, Protocols = 3, Invoices = 4 };

// Makes other workstations wait until this transaction ends before they take a number of
// the same series, so two events never both read the same highest number. SQLite's
// write transaction already excludes the others; PostgreSQL takes a transaction lock.
void lockNumberSeries(Database &db, NumberSeries series);

} // namespace store
