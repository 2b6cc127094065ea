#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QLineEdit;

// The path boxes of the import windows as a clerk uses them: on focus the box shows flat with the caret at the
// start, where the folder stands; Enter and Down move on, Up back; F4 does what the box's "..." button does.
class PathBoxes : public QObject
{
public:
    using Handler = std::function<void(int index)>;
    PathBoxes(QObject* parent, Handler choose, Handler left = {});
    void add(QLineEdit* box, int index);

    // The folder the clerk last took previous-program files from, for the choosers and the boxes to start in.
    static QString lastFolder();
    static void keepFolderOf(const QString& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_choose;
    Handler m_left;
    QHash<QObject*, int> m_boxes;
};
