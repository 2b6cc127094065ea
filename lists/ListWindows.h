#pragma once

#include "core/HandedWindow.h"

#include <QString>
#include <QWidget>

class QLabel;

// What a window opened for one list is handed when it opens: the list's key, and for the earlier-list picker the
// kind of copy ("Mon" or "Work") and the workshop row the copy is for. No window reads the list browser's grid.
struct ListHandOver
{
    QString ID;
    QString Mon_Kar_ID;
    QString strFormType;

    bool operator==(const ListHandOver&) const = default;
};

// The list windows that other windows open, each in one place. A window not built yet opens as a clearly marked
// empty window that shows what it was handed.
void ShowListRows(QWidget* opener, const QString& listId);
void ShowListPicker(QWidget* opener, const ListHandOver& handOver);
void ShowListPrint(QWidget* opener, const QString& listId);
void ShowDiskette(QWidget* opener, const QString& listId);

// The export window lives in a folder below this one: the program plugs it into its edition under this name.
inline const QString DisketteWindow = QStringLiteral("frmDiskette");

// The empty stand-in: one per window name, shown through ShowHanded. Shown again, it takes what it was handed
// last.
class ListPlaceholder : public QWidget, public HandedView<ListHandOver>
{
    Q_OBJECT

public:
    ListPlaceholder(const QString& name, const QString& caption, QWidget* parent = nullptr);

    void applyOpener() override;
    QString shownText() const;

    static ListPlaceholder* ShowFor(QWidget* opener, const QString& name, const QString& caption,
                                    const ListHandOver& handOver);

private:
    QLabel* m_handed;
};
