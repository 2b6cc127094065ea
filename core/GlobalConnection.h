#pragma once

class clsConnection;

// The program's two shared connection objects. Each is made on first use and lives until the run that made it
// ends.
clsConnection& GlobalConnection();
clsConnection& OldGlobalConnection();
// Closes and releases both shared connection objects; the next use makes them anew.
void ReleaseGlobalConnections();
// Each start makes its connection objects anew, in place of the ones before.
clsConnection& RenewGlobalConnection(bool withOldDatabase);
clsConnection& RenewOldGlobalConnection();
