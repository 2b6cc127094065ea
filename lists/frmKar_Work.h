#pragma once

#include "core/ListKey.h"
#include "lists/ListStore.h"
#include "lists/PremiumComputation.h"
#include "masterdata/RecordForm.h"

#include <array>
#include <optional>
#include <utility>

class QLabel;

// One insured person's row of a monthly list: "N" enters new rows one after another, "E" changes the row the
// opener handed, "V" shows it. The amounts follow one another as the clerk types (PremiumComputation); a save or
// delete and the rewrite of the list header's totals stand or fall together.
// What the row editor is handed: the list (Kar_Mon.ID), in modes "E" and "V" the row, and the mode. A row is
// addressed by its list, its person and the row number it was loaded with. Shown again for another request, the
// editor takes it up; for the same one while its input is typed, the typing goes on.
struct RowEditorSubject
{
    struct RowKey
    {
        double perId = 0;
        double radif = 0;

        bool operator==(const RowKey&) const = default;
    };

    ListKey ID;
    RowKey Row;
    QString mode;

    bool operator==(const RowEditorSubject&) const = default;
};

class frmKar_Work : public HandedForm<RowEditorSubject>
{
    Q_OBJECT

public:
    using RowKey = RowEditorSubject::RowKey;
    static inline const QString WindowName = QStringLiteral("frmKar_Work");

    explicit frmKar_Work(QWidget* parent = nullptr);

    QLabel* lblDsc(int index) const { return m_lblDsc.at(index); }
    SearchCombo* scboWork() const;
    SearchCombo* scbojOB() const;
    const PremiumComputation& computation() const { return m_model; }

Q_SIGNALS:
    // A save of this person's row (Per_ID) went through; the connection had run `writesBefore` writes before it.
    void rowSaved(const QString& key, quint64 writesBefore);

protected:
    QVariantList queryParams() const override
    {
        return {subject().ID.bound(), subject().Row.perId, subject().Row.radif};
    }
    void startHanded() override;
    void showExtras() override;
    void clearExtras() override;
    bool extrasDiffer() const override;
    void inputChanged(int index) override;
    void inputEdited(int index) override { inputChanged(index); }
    void inputLeft(int index) override;
    void runChecks(QStringList& reasons) override;
    bool noDuplicateStored() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteCurrent() override;
    QString deleteNotice() const override;
    void finished(Finished what) override;

private:
    void buildLabels();
    void LoadListHeader();
    void personChanged();
    void jobChanged();
    void prefillWage(double perId);
    void personLeft();
    void boxLeft(int index);
    void write(int box, const QString& text);
    void forgetPersonValues();
    void showModel();
    void clearPersonLabels();
    ListRowEntry entry() const;
    bool saved(bool done, const ListRowEntry& row, quint64 writesBefore);

    PremiumComputation m_model;
    // The list's header as last read: its values, not its labels' texts, go into queries and stored rows.
    ListHeader m_header;
    std::array<QLabel*, 20> m_lblDsc{};
    bool m_binding = false;
    bool m_checking = false;
    bool m_jobFound = false;
    QString m_loadedPerson;
    QString m_loadedJobCode;
    QString m_loadedJobName;
    // The row the last save wrote, told once the save has ended: its person and the writes before it.
    std::optional<std::pair<QString, quint64>> m_saved;
};
