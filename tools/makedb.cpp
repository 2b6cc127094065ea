// Writes a delivered SQLite database from SQL scripts, at build time. The file is written under a temporary
// name and renamed, so a failed build never leaves a database that looks delivered.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Runs the scripts in argument order over one connection, so a later script can build on tables an
// earlier one made. The first failure sets the status, which ends the loop, skips the closing pass
// and gets the partial file removed instead of renamed.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makedb OUTPUT.db SCRIPT.sql...\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string partial = output + ".partial";
    // SQLite opens an existing file as it is, so a leftover from an interrupted run would carry
    // its old tables into this build.
    std::remove(partial.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(partial.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: cannot create %s\n", partial.c_str());
        return 1;
    }
    int status = 0;
    for (int i = 2; i < argc && status == 0; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "makedb: cannot read %s\n", argv[i]);
            status = 1;
            break;
        }
        std::stringstream text;
        text << in.rdbuf();
        char* error = nullptr;
        if (sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "makedb: %s: %s\n", argv[i], error ? error : "unknown error");
            sqlite3_free(error);
            status = 1;
        }
    }
    if (status == 0) {
        char* error = nullptr;
        // VACUUM fails inside a transaction, so a script that leaves a BEGIN open fails the build
        // here.
        if (sqlite3_exec(db, "PRAGMA foreign_key_check; VACUUM;", nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "makedb: %s\n", error ? error : "unknown error");
            sqlite3_free(error);
            status = 1;
        }
    }
    // Closed before the rename, since Windows won't rename or remove a file that SQLite still
    // holds open.
    sqlite3_close(db);
    if (status != 0 || std::rename(partial.c_str(), output.c_str()) != 0) {
        std::remove(partial.c_str());
        // When only the rename failed, status is still 0, so 1 is returned in its place.
        return status != 0 ? status : 1;
    }
    return 0;
}
