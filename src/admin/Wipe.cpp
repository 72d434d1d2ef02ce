/*
 * Defines the fixed groups of tables that can be wiped and the rules for ticking them, then runs a
 * wipe. WipeChoice keeps one tick per group. Ticking a group also ticks the groups listed in its
 * `brings`, and it keeps them locked until no ticked group brings them. Wipe::run() optionally
 * writes an archive first. It then runs every ticked group's delete statements in group order,
 * inside one retried transaction that also records an audit entry naming the groups.
 */
#include "admin/Wipe.h"

#include "admin/Archive.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace admin {

namespace {

// The caption is converted from UTF-8 once, when the static group table is built.
WipeGroup group(const char *caption, QList<WipeGroup::Step> steps, QList<int> brings = {})
{
    return {QString::fromUtf8(caption), std::move(steps), std::move(brings)};
}

// The SQL stays a pointer to a string literal, which lives for the whole program, so Step can hold
// it without copying.
WipeGroup::Step step(const char *progress, const char *sql) { return {QString::fromUtf8(progress), sql}; }

} // namespace

const std::array<WipeGroup, WipeChoice::kGroups> &WipeChoice::groups()
{
    static const char *parts = "Изтриване на номенклатурата резервни части";
    static const char *orders = "Изтриване на поръчки";
    // Built once, on first use. The position in this array is a group's index, which is used by
    // `brings`, by WipeChoice's ticks, and as the wipe order. For example, ticking group 0 also
    // brings groups 1, 3, 4, 5 and 13. Reordering the array therefore changes which groups are
    // brought.
    static const std::array<WipeGroup, kGroups> all{
        group("Номенклатура резервни части",
              {step(parts, "delete from typeparts"), step(parts, "delete from partMarka"),
               step(parts, "delete from parts"), step(parts, "delete from PartSN"),
               step(parts, "delete from part_moves")},
              {1, 3, 4, 5, 13}),
        group("Наличност резервни части",
              {step("Изтриване на наличността резервни части", "update parts set amnt = 0"),
               step("Изтриване на наличността резервни части", "delete from PartSN")}),
        group("Артикули, марки и модели",
              {step("Изтриване на артикули и марки", "delete from art"),
               step("Изтриване на артикули и марки", "delete from marka"),
               step("Изтриване на артикули и марки", "delete from models")},
              {5}),
        group("Доставки и плащания към доставчици",
              {step("Изтриване на справка доставки", "delete from sprDost"),
               step("Изтриване на задължения и плащания към доставчици", "delete from payments")}),
        group("Продажби", {step("Изтриване на справка продажби", "delete from sprSales")}),
        group("Поръчки",
              {step(orders, "delete from porychka"), step(orders, "delete from PartsInPor"),
               step(orders, "delete from Jobs_In_Por"), step(orders, "delete from outbox")}),
        group("Клиенти", {step("Изтриване на клиенти", "delete from clients")}, {5}),
        // The administrator stays: someone must be able to log in.
        group("Служители", {step("Изтриване на служители", "delete from clerks where id <> 1")}, {5, 12}),
        group("Разходи",
              {step("Изтриване на разходи", "delete from expenses"),
               step("Изтриване на разходи", "delete from typeexpenses")}),
        group("Каса", {step("Изтриване на касата", "delete from kasa")}),
        group("Печалби", {step("Изтриване на печалби", "delete from pech")}),
        group("Валутни курсове", {step("Изтриване на валутни курсове", "delete from valcourse")}),
        group("Плащания за служители",
              {step("Изтриване на плащания за служители", "delete from paymClerks"),
               step("Изтриване на плащания за служители", "delete from zaplati")}),
        group("Допълнителни приходи",
              {step("Изтриване на допълнителни приходи", "delete from prihodi"),
               step("Изтриване на допълнителни приходи", "delete from typepr")}),
        group("Външни ремонти", {step("Изтриване на справка за външни ремонти", "delete from externals")}),
        group("Протоколи за замяна на IMEI",
              {step("Изтриване на протоколите за замяна на IMEI", "delete from replaceSN")}),
        group("Видове работни операции",
              {step("Изтриване на видовете работни операции", "delete from opTree"),
               step("Изтриване на видовете работни операции", "delete from Operations")}),
        group("Видове повреди", {step("Изтриване на видовете повреди (Symptom codes)", "delete from Sympt_Codes")}),
        group("Протоколи за отказани гаранции",
              {step("Изтриване на протоколи за отказани гаранции", "delete from reject_war")}),
    };
    return all;
}

bool WipeChoice::locked(int group) const
{
    // A group is locked while any ticked group lists it in `brings`. With several such groups
    // ticked, the lock holds until the last of them is unticked.
    for (int other = 0; other < kGroups; ++other)
        if (m_ticked[size_t(other)] && groups()[size_t(other)].brings.contains(group))
            return true;
    return false;
}

bool WipeChoice::anyTicked() const
{
    return std::find(m_ticked.begin(), m_ticked.end(), true) != m_ticked.end();
}

void WipeChoice::tick(int group, bool on)
{
    // Out-of-range indexes are ignored, as is an attempt to untick a locked group.
    if (group < 0 || group >= kGroups || (locked(group) && !on))
        return;
    m_ticked[size_t(group)] = on;
    // Brought groups are ticked through tick() itself. None of the brought groups brings others in
    // the table above, so the recursion goes one level deep.
    if (on)
        for (int brought : groups()[size_t(group)].brings)
            tick(brought, true);
}

// Bypasses the lock rules. That is harmless here because unticking everything leaves no ticked
// group to lock another, and ticking everything satisfies every lock.
void WipeChoice::tickAll(bool on) { m_ticked.fill(on); }

Wipe::Wipe(store::Database &db, Archive &archive)
    : m_db(db)
    , m_archive(archive)
{
}

// The prompt is carried as a core::DomainError, with the default answer set to No so a careless
// confirmation does not wipe.
core::DomainError Wipe::question()
{
    return {QStringLiteral("ВНИМАНИЕ! Наистина ли желаете да изтриете данните?"), QStringLiteral("Изтриване на данни"),
            {}, core::PromptIcon::Question, QStringLiteral("wipe"), core::DefaultAnswer::No};
}

core::DomainError Wipe::archiveQuestion()
{
    return {QStringLiteral("Желаете ли да направите архив на базите данни?"), QStringLiteral("Архив"), {},
            core::PromptIcon::Question, QStringLiteral("archive")};
}

QString Wipe::reopeningText() { return QStringLiteral("Отваряне на базaта данни ..."); }

core::Result<void> Wipe::run(const WipeChoice &choice, const std::optional<QString> &archiveFirst,
                             const Progress &progress)
{
    // Nothing ticked is a success that writes no archive and touches no row.
    if (!choice.anyTicked())
        return {};
    if (archiveFirst) {
        // An archive failure returns before the transaction starts, so no data is changed.
        const auto written = m_archive.write(*archiveFirst);
        if (!written)
            return written.error();
    }
    // The steps are pointers into the static group table, so they stay valid across every retry.
    QList<const WipeGroup::Step *> steps;
    for (int g = 0; g < WipeChoice::kGroups; ++g)
        if (choice.ticked(g))
            for (const WipeGroup::Step &s : WipeChoice::groups()[size_t(g)].steps)
                steps << &s;
    // retryOnConflict may run this lambda more than once. Each attempt opens a new transaction and
    // repeats the audit entry and all the steps.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // The groups wiped, by their captions; the activity log itself is never among them.
        QJsonArray wiped;
        for (int g = 0; g < WipeChoice::kGroups; ++g)
            if (choice.ticked(g))
                wiped.append(WipeChoice::groups()[size_t(g)].caption);
        // The audit entry is written inside the same transaction, so it is committed only together
        // with the wipe.
        store::recordAudit(m_db, store::AuditEvent::Wipe, 0, store::AuditChanges().added(QStringLiteral("groups"), wiped));
        for (int i = 0; i < steps.size(); ++i) {
            // Before each step, progress gets the number of steps already done, from 0 to total−1.
            if (progress)
                progress(steps[i]->progress, i, int(steps.size()));
            store::Query(m_db, QString::fromLatin1(steps[i]->sql)).exec();
        }
        t.commit();
        // After the commit, a final call with an empty text reports total of total.
        if (progress)
            progress(QString(), int(steps.size()), int(steps.size()));
        return {};
    });
}

} // namespace admin
