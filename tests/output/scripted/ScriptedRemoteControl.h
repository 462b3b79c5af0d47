// The state the scripted remote-control and port-information libraries share with a test.
#pragma once

// Remote-control library: failures to script and calls counted.
struct ScriptedRemoteState {
    int openFailures = 0;   // failing Opens before one succeeds; -1 always
    int checkFailures = 0;  // the same for CheckConnection
    int cropmarkType = 1028;
    bool nullTexts = false;
    int factoryCalls = 0;
    int opens = 0;
    int closes = 0;
    int checks = 0;
};

// Port-information library.
struct ScriptedPortInfoState {
    int openResult = 1;
    int ipResult = 1;
    char ip[256] = "192.0.2.7";
    // Fill the whole buffer without a terminating NUL.
    bool unterminated = false;
    int opens = 0;
    int closes = 0;
    char lastPrinter[256] = "";
};
