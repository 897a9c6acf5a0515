#pragma once

// A fleet download to several simulated conditioners at once, each on its own pseudo-terminal at the
// pace of a 38400-baud line, against the same download to one of them alone.
struct FleetFigures {
    int devices = 0;
    double wallSeconds = 0.0;    // all devices at once
    double singleSeconds = 0.0;  // one device alone
    double cpuMsPerDevice = 0.0; // process CPU of the parallel run (simulators included) per device
    double Ratio() const { return wallSeconds / singleSeconds; }
};

FleetFigures BenchFleetDownload(int devices);
