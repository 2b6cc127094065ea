/*
 * Reads a list's header, then its rows; failed rows still leave the header filled.
 */
#include "export/ListFileSource.h"

bool readListFileSource(ClsRunSql& runner, ListKey list, ListFileSource& into)
{
    ListStore store(runner);
    const ListHeaderRead read = store.header(list);
    if (!read.found())
        return false;
    into.header = read.header;
    return store.fileRows(list, into.rows);
}
