#pragma once

struct Edition;

// A whole run of one program of the family: its services, its start, its event loop.
int RunProgram(int argc, char** argv, const Edition& edition);
