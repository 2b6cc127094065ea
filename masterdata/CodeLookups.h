#pragma once

#include <QObject>
#include <QVector>

#include <functional>

class QLabel;
class QWidget;
class SearchCombo;

// Code-table lookup boxes, each with the label that shows the description its code finds and the list column
// whose code it shows.
class CodeLookups : public QObject
{
    Q_OBJECT

public:
    struct Table
    {
        QString table;
        QString code;
        QString desc;
        int maxLength;
        int column;
    };
    struct Lookup
    {
        SearchCombo* box;
        QLabel* description;
        int column;
    };
    using Cell = std::function<QString(int column)>;

    using QObject::QObject;

    Lookup add(QWidget* parent, const Table& table);
    // The row's codes with the descriptions they find; showing them is no change of the clerk's.
    void show(const Cell& cell);
    void clear();
    void setEnabled(bool enabled);
    bool differ(const Cell& cell) const;

Q_SIGNALS:
    // The clerk changed a code.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<Lookup> m_lookups;
};
