#pragma once

namespace store {

class Database;

// One business event's unit of work. Rolls back unless committed. A Transaction opened
// while another is active on the same connection joins it: only the outermost one
// commits, and a joined one left uncommitted makes the whole event roll back.
// On SQLite the write lock is taken at the start (BEGIN IMMEDIATE), so two workstations
// never deadlock half-way through an event.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws DbError when the commit fails or a joined step was abandoned.
    void commit();
    bool isOutermost() const { return m_outermost; }

private:
    static void run(Database &db, const QString &sql);

    Database &m_db;
    bool m_outermost;
    bool m_done = false;
};

} // namespace store
