#pragma once

#include "masterdata/FormDeclaration.h"
#include "masterdata/InputGroups.h"

#include <QMap>
#include <QObject>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class SearchCombo;

// The declared inputs of a record window, built into its input area: each one shows its column of a row,
// clears, turns on and off, and tells whether it differs from its column.
//
// The program's own writes (showing a row, clearing) go through the same signals as typing, so the change rules
// and computed boxes follow them; only the clerk's edits are reported as `edited`.
class FormInputs : public QObject
{
    Q_OBJECT

public:
    using Cell = std::function<QString(int column)>;

    FormInputs(RecordForm& form, QWidget& area, const QStringList& groups,
               const QVector<InputDeclaration>& declarations);

    QLineEdit* txt(int index) const { return m_texts.value(index); }
    SearchCombo* lookup(int index) const { return m_lookups.value(index); }
    QLabel* description(int index) const { return m_descriptions.value(index); }
    QCheckBox* pair(int index, int which) const;
    QLabel* label(int index) const { return m_labels.value(index); }
    InputGroups& layout() { return m_groups; }
    const QVector<InputDeclaration>& declarations() const { return m_declarations; }

    // An input's value as it is compared with its column: a pair gives "1" when its first box is checked.
    QString value(int index) const;
    void show(const Cell& cell);
    void clear();
    void setEnabled(bool enabled);
    bool differ(const Cell& cell) const;
    void lockKeys();
    QWidget* firstEnabled() const;
    // Widens each box to hold its length in the face it now shows: called once the window's font is given, so the
    // room comes from the face the clerk sees, whichever face the desktop resolved the font to.
    void fitToFace();

Q_SIGNALS:
    void edited(int index);  // the clerk changed the input
    void changed(int index); // any write of the input, the program's own included
    void entered(int index);
    void left(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build(const InputDeclaration& decl, QWidget* parent);
    QLineEdit* buildText(const InputDeclaration& decl, QWidget* parent);
    SearchCombo* buildLookup(const InputDeclaration& decl, QWidget* parent);
    QWidget* buildPair(const InputDeclaration& decl, QWidget* parent);
    void checkOne(int index, int which);
    int indexOf(QObject* widget) const;
    QWidget* widget(int index) const;

    RecordForm& m_form;
    InputGroups m_groups;
    QVector<InputDeclaration> m_declarations;
    QMap<int, QLineEdit*> m_texts;
    QMap<int, SearchCombo*> m_lookups;
    QMap<int, QLabel*> m_descriptions;
    QMap<int, std::array<QCheckBox*, 2>> m_pairs;
    QMap<int, QLabel*> m_labels;
    QMap<QObject*, int> m_indexOf;
    bool m_writing = false;
};
