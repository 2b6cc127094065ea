#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class ClsRunSql;
class InputGroups;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The employee's photo: the row where the clerk chooses it, the picture on show (the one a save stores), and its
// bytes in the person's identity row.
class EmployeePhoto
{
public:
    explicit EmployeePhoto(QWidget& window)
        : m_window(window)
    {}

    // The caption, choose button and path box on `row` of the group; the picture beside the rows above it.
    void build(InputGroups& groups, int group, int row);
    QPushButton* chooseButton() const { return m_button; }
    QLineEdit* pathBox() const { return m_path; }
    QLabel* frame() const { return m_frame; }

    // The chosen file's path is shown; true when it holds a picture, which is then shown and will be stored.
    bool choose();
    // Only the path changes; the picture shown stays the one that would be stored.
    void choosePath();
    void show(const QImage& image);
    // The photo stored for this insurance number, shown; nothing is chosen.
    void showStored(ClsRunSql& runner, const QString& bim);
    // Nothing chosen and nothing on show: a new employee has no photo until one is chosen for him.
    void forget();
    bool chosen() const { return m_chosen; }
    QImage picture() const { return m_picture; }

    struct Stored
    {
        bool ok = true; // false: a chosen picture did not reach the database, and the clerk has been told
        QString base64; // the stored bytes; empty when nothing was chosen
    };
    // Stores the chosen picture into the identity row of this insurance number.
    Stored GetStringPic(ClsRunSql& runner, const QString& bim);
    QString FileGetTempName(const QString& sFilePrefix);

private:
    QString askPath();

    QWidget& m_window;
    QPushButton* m_button = nullptr;
    QLineEdit* m_path = nullptr;
    QLabel* m_frame = nullptr;
    QImage m_picture;
    bool m_chosen = false;
    QString TempFolderPath;
};
