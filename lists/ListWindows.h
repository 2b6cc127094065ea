#pragma once

#include "core/HandedWindow.h"
#include "lists/ListHandOver.h"

#include <QString>
#include <QWidget>

class QLabel;

// The list windows that other windows open, each in one place. A window not built yet opens as a clearly marked
// empty window that shows what it was handed. Each window that is built defines its own opener beside it, so
// this file includes none of them and none of them is included back.
void ShowListRows(QWidget* opener, ListKey list);
void ShowListPicker(QWidget* opener, const ListHandOver& handOver);
void ShowListPrint(QWidget* opener, ListKey list);
void ShowDiskette(QWidget* opener, ListKey list);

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
