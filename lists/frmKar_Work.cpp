/*
 * Edits one person's row in a monthly list. Typed amounts and dates go through write() into
 * m_model, and showModel() copies the recomputed values back, with m_binding keeping these writes
 * from counting as the clerk's. Choosing a person fills the identity labels and, in a new row, the
 * job and the wage in force, which needs the list's header loaded beforehand. Saving turns model
 * and lookups into a ListRowEntry for ListStore; finished() then announces the row where its key
 * is unchanged, and closes the window after an edit or a delete.
 */
#include "lists/frmKar_Work.h"

#include "controls/SearchCombo.h"
#include "core/FormHelpers.h"
#include "core/AppContext.h"
#include "core/NumberText.h"
#include "core/PubMessageClass.h"
#include "lists/RowEditorDeclaration.h"
#include "lists/WageInForce.h"
#include "platform/MessageService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;
using namespace RowEditor;

namespace {
// With identityRow each code but 1 reads as Female. Without it only 2 and 0 do, and another code
// leaves the label empty.
QString sexWord(const QString& code)
{
    if (code == u"1"_s)
        return Male;
    // An employee with an identity row is male or female; the earlier edition names only the codes it knows.
    if (Features().identityRow)
        return Female;
    // The earlier edition's employee window stores 0 for a woman where its older rows hold 2.
    return code == u"2"_s || code == u"0"_s ? Female : QString();
}

} // namespace

frmKar_Work::frmKar_Work(QWidget* parent)
    : HandedForm(Declaration(), parent)
{
    buildLabels();
}

// Value labels stand among the inputs: the list's header, the person's identity, the row number, the benefits
// with the marriage allowance.
void frmKar_Work::buildLabels()
{
    InputGroups& groups = inputs().layout();
    // Files the label under its index in m_lblDsc and returns it with its caption, so a caller can
    // hide the pair.
    const auto place = [&](int index, int group, int row, int slot) {
        // Names and addresses take room; the amounts' labels hold numbers.
        QLabel* label = StoredValueLabel(groups.group(group), group == AmountGroup ? 90 : 160);
        m_lblDsc[index] = label;
        return std::pair{groups.place(group, row, slot, LabelCaptions[index], label), label};
    };
    // Each triple is label index, row and slot: {4, 1, 1} puts label 4 in row 1, slot 1, ahead of
    // label 3 in row 2.
    const int header[][3] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {4, 1, 1}, {3, 2, 0}, {5, 2, 1}, {6, 3, 0}, {7, 3, 1}};
    for (const auto& [index, row, slot] : header)
        place(index, HeaderGroup, row, slot);
    const int person[][3] = {{17, 0, 1}, {8, 1, 0},  {9, 1, 1},  {11, 2, 0}, {10, 2, 1},
                             {12, 3, 0}, {13, 3, 1}, {14, 4, 0}, {15, 4, 1}};
    for (const auto& [index, row, slot] : person) {
        const auto [caption, label] = place(index, PersonGroup, row, slot);
        // The employee's former job is kept out of sight.
        if (index == 15) {
            // The label is hidden but still made, because showExtras() and personChanged() write
            // to index 15 as to the others.
            caption->hide();
            label->hide();
        }
    }
    place(16, AmountGroup, 0, 0);
    if (Features().columns1403) {
        place(19, AmountGroup, 3, 1);
        // Borrowed from the job lookup, not created here. Other methods touch index 18 only after
        // testing scbojOB().
        m_lblDsc[18] = inputs().description(Job);
    }
}

SearchCombo* frmKar_Work::scboWork() const
{
    return lookup(Person);
}

// Can be null where the edition has no job input; runChecks() then counts the job as found.
SearchCombo* frmKar_Work::scbojOB() const
{
    return lookup(Job);
}

void frmKar_Work::startHanded()
{
    startIn(subject().mode);
}

void frmKar_Work::LoadListHeader()
{
    const ListHeaderRead read = ListStore(runner()).header(subject().ID);
    // If the list cannot be read, m_header and the labels keep what they held.
    if (!read.found())
        return;
    m_header = read.header;
    // In the order of labels 0 to 7, so the loop can use the label's index for both.
    const ListText shown[] = {m_header.Kar_Name, m_header.Kar_Code, m_header.Kar_Mang, m_header.Kar_Adrs,
                              m_header.MonPym,   m_header.Mon_Seq,  m_header.Mon_YY,   m_header.Mon_MM};
    for (int label = 0; label < 8; ++label)
        m_lblDsc[label]->setText(shown[label].value_or(QString()));
}

// Loads the row as stored: hand-set amounts stay, and loading is not the clerk's change.
void frmKar_Work::showExtras()
{
    // With the flag set inputChanged() returns at once, so writing the person's number below does
    // not start personChanged(), which would read the identity labels a second time.
    const QScopedValueRollback binding(m_binding, true);
    // Comes before the test for a stored row: a new row has none, yet prefillWage() needs the
    // header's period and personLeft() its workshop and number.
    LoadListHeader();
    Recordset rs;
    if (!hasRow() || !runner().RunMySql(rs, RowSql, queryParams()) || rs.RecordCount() == 0) {
        inputs().clear();
        clearExtras();
        return;
    }
    const auto field = [&rs](const QString& name) { return rs.Fields(name); };
    const auto text = [&field](const QString& name) { return ColumnText(field(name)); };
    SearchCombo* person = scboWork();
    person->setText(text(u"Per_Bim"_s));
    person->CodeValue = text(u"Per_Bim"_s);
    person->VirtualDescValue = text(u"Per_ID"_s);
    m_loadedPerson = person->CodeValue;
    const std::pair<int, QString> labels[] = {{8, u"Per_LName"_s},    {9, u"Per_FName"_s},  {11, u"Per_DName"_s},
                                              {12, u"Per_IdNo"_s},    {13, u"Per_IdPl1"_s}, {14, u"Per_BDate"_s},
                                              {15, u"Per_JobName"_s}, {16, u"Wor_Radif"_s}, {17, u"Per_NatCod"_s}};
    for (const auto& [label, name] : labels)
        m_lblDsc[label]->setText(text(name));
    m_lblDsc[10]->setText(sexWord(text(u"Per_Sex"_s)));
    // The values go in by position, so their order has to stay the one load() takes.
    m_model.load({field(u"Wor_Days"_s), field(u"Wor_Wage"_s), field(u"Wor_TotW"_s), field(u"Wor_RMaz"_s),
                  field(u"Wor_TotE"_s), field(u"Wor_TotM"_s), field(u"Wor_TotH"_s), field(u"Wor_BimK"_s),
                  field(u"Wor_SDate"_s), field(u"Wor_EDate"_s), field(u"Wor_INC"_s), field(u"Wor_SPOUSE"_s)});
    showModel();
    if (SearchCombo* job = scbojOB()) {
        // The order counts: setText() makes the lookup search for the code, and m_jobFound must
        // note the result before DescValue is replaced by the name stored in the row.
        job->setText(text(u"Wor_JobCod"_s));
        m_jobFound = !job->DescValue.isEmpty();
        job->CodeValue = text(u"Wor_JobCod"_s);
        job->DescValue = text(u"wor_JobName"_s);
        m_lblDsc[18]->setText(job->DescValue);
        // Read back from the lookup, so extrasDiffer() later compares values that went the same
        // way.
        m_loadedJobCode = job->CodeValue;
        m_loadedJobName = job->DescValue;
    }
}

void frmKar_Work::showModel()
{
    const QScopedValueRollback binding(m_binding, true);
    for (int box = 0; box <= PC::Marriage; ++box) {
        QLineEdit* input = txt(box);
        // Equal texts are not written again, which leaves the cursor alone in the box being typed
        // in.
        if (input && input->text() != m_model.text(box))
            input->setText(m_model.text(box));
    }
    if (QLabel* label = m_lblDsc[PC::BenefitsWithMarriage])
        label->setText(m_model.text(PC::BenefitsWithMarriage));
}

// The range includes 16, the row number, so that is emptied along with the identity.
void frmKar_Work::clearPersonLabels()
{
    for (int label = 8; label <= 17; ++label)
        m_lblDsc[label]->clear();
}

// A person refused for this list takes with him what his choice brought into a new row: his job and wages.
void frmKar_Work::forgetPersonValues()
{
    // In a stored row job and wages belong to the row, not to the choice of person, and stay.
    if (SaveType != ModeNew)
        return;
    if (SearchCombo* job = scbojOB()) {
        job->setText(QString());
        job->CodeValue.clear();
        job->DescValue.clear();
        m_lblDsc[18]->clear();
    }
    // Goes through write() and not straight to the box, so the amounts that depend on the wage are
    // computed again.
    write(PC::Wage, QString());
    write(PC::Benefits, QString());
}

void frmKar_Work::clearExtras()
{
    const QScopedValueRollback binding(m_binding, true);
    // The model is emptied before it is shown, and the loaded copies below go with it, so
    // extrasDiffer() measures a fresh row against empty values.
    m_model.clear();
    showModel();
    clearPersonLabels();
    m_jobFound = false;
    m_loadedPerson.clear();
    m_loadedJobCode.clear();
    m_loadedJobName.clear();
}

bool frmKar_Work::extrasDiffer() const
{
    if (m_model.differsFromLoaded() || scboWork()->CodeValue != m_loadedPerson)
        return true;
    const SearchCombo* job = scbojOB();
    // The name counts as well as the code: the row stores its own job name, so the same code under
    // another name is a change.
    return job && (job->CodeValue != m_loadedJobCode || job->DescValue != m_loadedJobName);
}

// A box's rules run on every write of its text; the clerk's edit may reach here before the change itself, and
// the model then has it before Save is compared.
void frmKar_Work::inputChanged(int index)
{
    if (m_binding)
        return;
    if (index == Person)
        personChanged();
    else if (index == Job)
        m_jobFound = !scbojOB()->DescValue.isEmpty();
    else if (txt(index))
        write(index, txt(index)->text());
}

// Entry point for one box's text: the model takes it, dependent boxes are shown, and a date
// problem is then fetched and told, with the focus put back on the box.
void frmKar_Work::write(int box, const QString& text)
{
    m_model.setText(box, text);
    showModel();
    const PC::DateProblem problem = m_model.takeDateProblem();
    if (problem == PC::DateProblem::None)
        return;
    // The message and setFocus() both move the focus; the flag keeps inputLeft() from checking
    // boxes meanwhile.
    const QScopedValueRollback checking(m_checking, true);
    refuse(PC::dateMessage(problem));
    txt(box)->setFocus();
}

void frmKar_Work::personChanged()
{
    SearchCombo* person = scboWork();
    Recordset rs;
    // Tested from left to right, so no query runs without a chosen person. No person, a failed
    // query and no match all end with empty labels.
    if (person->Text().trimmed().isEmpty() || person->VirtualDescValue.isEmpty() ||
        !runner().RunMySql(rs, PersonSql, {person->VirtualDescValue}) || rs.RecordCount() == 0) {
        clearPersonLabels();
        return;
    }
    const auto text = [&rs](const QString& name) { return ColumnText(rs.Fields(name)); };
    const std::pair<int, QString> labels[] = {{8, u"Per_LName"_s},    {9, u"Per_FName"_s},  {11, u"Per_DName"_s},
                                              {12, u"Per_IdNo"_s},    {13, u"Per_IdPl1"_s}, {14, u"Per_BDate"_s},
                                              {15, u"Per_JobName"_s}, {17, u"Per_NatCod"_s}};
    for (const auto& [label, name] : labels)
        m_lblDsc[label]->setText(text(name));
    m_lblDsc[10]->setText(sexWord(text(u"Per_Sex"_s)));
    // From here on only a new row is filled; a stored row keeps its job and wages when its person
    // is shown again.
    if (SaveType != ModeNew)
        return;
    if (SearchCombo* job = scbojOB()) {
        job->CodeValue = text(u"Per_Job"_s);
        job->setText(text(u"Per_Job"_s));
    }
    prefillWage(person->VirtualDescValue.toDouble());
}

// A new row starts from the wage in force for the list's month.
void frmKar_Work::prefillWage(double perId)
{
    const WageInForce wage =
        FindWageInForce(runner(), perId, m_header.Mon_YY.value_or(QString()), m_header.Mon_MM.value_or(QString()));
    // A failed query leaves the boxes alone. A person without a wage row empties them, so the wage
    // of the person chosen before does not remain.
    if (!wage.ok)
        return;
    write(PC::Wage, wage.found ? ColumnText(wage.wage) : QString());
    write(PC::Benefits, wage.found ? ColumnText(wage.benefits) : QString());
}

void frmKar_Work::inputLeft(int index)
{
    // Boxes are checked as the clerk leaves them, not as a message box takes the focus.
    if (!isEntryState() || m_checking || m_binding)
        return;
    // Leaving the job lookup starts no check; the job is judged at the save, through m_jobFound.
    if (index == Person)
        personLeft();
    else if (index != Job)
        boxLeft(index);
}

void frmKar_Work::personLeft()
{
    SearchCombo* person = scboWork();
    if (person->VirtualDescValue.trimmed().isEmpty())
        return;
    const QScopedValueRollback checking(m_checking, true);
    // A stored row keeps the number it was loaded with.
    if (SaveType == ModeNew)
        m_lblDsc[16]->setText(PlainNumberText(ListStore(runner()).nextRowNumber(subject().ID)));
    if (!Features().listChecks)
        return;
    Recordset rs;
    const auto value = [](const ListText& text) { return text.value_or(QString()); };
    // Only lists of the same year, month, workshop code and contract row are searched. A failed
    // query is treated like no hit and raises no question here.
    if (!runner().RunMySql(rs, OtherListsSql,
                           {person->VirtualDescValue, value(m_header.Mon_YY), value(m_header.Mon_MM),
                            value(m_header.Kar_Code), value(m_header.MonPym)}) ||
        rs.RecordCount() == 0)
        return;
    // Looks through the rows for this very list first, since that refuses the person, while a hit
    // on another list only asks.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (ColumnText(rs.Fields(0)) == value(m_header.Mon_Seq)) {
            refuse(OnThisList);
            // An empty text makes personChanged() clear the labels, but not job and wages;
            // forgetPersonValues() takes those back.
            person->setText(QString());
            forgetPersonValues();
            person->textBox()->setFocus();
            return;
        }
    }
    // The question names only the first list found. Yes goes on; another answer returns the focus
    // and leaves the person in place.
    rs.MoveFirst();
    const QString question = OnOtherList1 + ColumnText(rs.Fields(0)) + OnOtherList2;
    if (Messages().plain(question, MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        person->textBox()->setFocus();
}

void frmKar_Work::boxLeft(int index)
{
    const QScopedValueRollback checking(m_checking, true);
    // Only a message: the amounts stay, and equal ones pass. It does not depend on listChecks.
    if (index == PC::Total && m_model.value(PC::Subject) > m_model.value(PC::Total))
        GlobalMessage().FarMsgBox(PC::totalMessage(), PubMessageClass::BtnOk);
    // Tests the days whichever box was left, and empties them when they are not valid.
    if (Features().listChecks && !PC::daysAreValid(value(PC::Days))) {
        refuse(PC::daysMessage());
        txt(PC::Days)->clear();
        txt(PC::Days)->setFocus();
    }
}

void frmKar_Work::runChecks(QStringList& reasons)
{
    const SearchCombo* job = scbojOB();
    // The second value tells whether the lookup holds a person's id, as a typed number alone does
    // not.
    reasons += m_model.validate({scboWork()->Text(), !scboWork()->VirtualDescValue.isEmpty(), !job || m_jobFound});
    // An empty daily wage has become 0, and the boxes that follow it have changed.
    showModel();
}

bool frmKar_Work::noDuplicateStored()
{
    if (!Features().listChecks)
        return true;
    Recordset rs;
    // A failed query stops the save, because it leaves open whether the person is on the list.
    if (!runner().RunMySql(rs, OnListSql, {subject().ID.bound(), scboWork()->VirtualDescValue}))
        return false;
    if (rs.Fields(0).toInt() == 0)
        return true;
    refuse(OnThisList);
    return false;
}

ListRowEntry frmKar_Work::entry() const
{
    ListRowEntry row;
    const QString perId = scboWork()->VirtualDescValue;
    // Without a chosen person the id stays null and does not become 0.
    row.Per_ID = perId.isEmpty() ? QVariant() : QVariant(perId.toDouble());
    row.Wor_Days = m_model.value(PC::Days);
    row.Wor_Wage = m_model.value(PC::Wage);
    row.Wor_TotW = m_model.value(PC::MonthlyWage);
    // With columns1403 the stored benefits come from the model's subjectBenefits(), not from the
    // Benefits box alone.
    row.Wor_RMaz = Features().columns1403 ? m_model.subjectBenefits() : m_model.value(PC::Benefits);
    row.Wor_TotE = m_model.value(PC::OtherBenefits);
    row.Wor_TotM = m_model.value(PC::Subject);
    row.Wor_TotH = m_model.value(PC::Total);
    row.Wor_BimK = m_model.value(PC::InsuredShare);
    row.Wor_SDate = m_model.storedDate(PC::StartDate);
    row.Wor_EDate = m_model.storedDate(PC::LeaveDate);
    // Only this edition fills these fields, and only here is scbojOB() used without a test.
    // Wor_INC takes the box's value, Wor_INC_DD the pay the model derives.
    if (Features().columns1403) {
        row.Wor_INC = m_model.value(PC::SeniorityBase);
        row.Wor_SPOUSE = m_model.value(PC::Marriage);
        row.Wor_INC_DD = m_model.seniorityPay();
        row.Wor_JobCod = scbojOB()->CodeValue;
        row.Wor_JobName = scbojOB()->DescValue;
    }
    return row;
}

bool frmKar_Work::insertRecord()
{
    const ListRowEntry row = entry();
    // Read before the store is called, so rowSaved carries the count as it stood before this
    // write.
    const quint64 before = writesSoFar();
    return saved(ListStore(runner()).addRow(subject().ID, row), row, before);
}

bool frmKar_Work::updateRecord()
{
    const ListRowEntry row = entry();
    const quint64 before = writesSoFar();
    // The row is found by the person and number it was handed with, while the entry holds the new
    // values, so a changed person does not lose it.
    return saved(
        ListStore(runner()).changeRow(subject().ID, loadedRow(), subject().Row.perId, subject().Row.radif, row), row,
        before);
}

// A row that changed its person (the earlier edition allows it) is no row of one key: the browser reads all again.
bool frmKar_Work::saved(bool done, const ListRowEntry& row, quint64 writesBefore)
{
    // Cleared first, so a failed save cannot announce the row saved before it.
    m_saved.reset();
    const qint64 person = row.Per_ID.toLongLong();
    // An edit that turns person 12 into 15 is saved, but leaves m_saved empty and finished() emits
    // no rowSaved.
    if (done && (SaveType == ModeNew || person == qint64(subject().Row.perId)))
        m_saved.emplace(QString::number(person), writesBefore);
    return done;
}

bool frmKar_Work::deleteCurrent()
{
    // Removes the row the editor was handed, whatever person the lookup shows by now.
    return ListStore(runner()).removeRow(subject().ID, subject().Row.perId, subject().Row.radif);
}

QString frmKar_Work::deleteNotice() const
{
    // The names come from the labels, which still have to be filled when the notice is put
    // together.
    return (Features().listChecks ? DeleteNotice1 : EarlierDeleteNotice1) + m_lblDsc[9]->text() + u' ' +
           m_lblDsc[8]->text() + DeleteNotice2;
}

// An edit ends with its save or its cancel, and a deleted row leaves nothing to show; new rows go on one by one.
void frmKar_Work::finished(Finished what)
{
    // Emitted before the reset and before close(), while the key is still held.
    if (what == Finished::Saved && m_saved)
        Q_EMIT rowSaved(m_saved->first, m_saved->second);
    m_saved.reset();
    if (what == Finished::Deleted || SaveType == ModeEdit)
        close();
}
