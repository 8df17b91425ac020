#pragma once
// The survey several tests read from the simulated instrument, through the main window or
// straight from the simulator's archive.

/// A simulator scenario of two objects: a bridge with potential (3 series of 4 points) and
/// resistivity (2 series) on one grid, then a pier whose third series was broken off after 2 of
/// its 3 points. An "archive" line before it chooses the order and numbering of the records.
inline constexpr char kBridgeAndPier[] = "object 1 name=\"Мост\" series=4\n"
                                         "object 2 name=\"Опора\" series=3\n"
                                         "field f hotspot=(2,2,2,-300)\n"
                                         "series object=1 sensor=potential count=3 field=f\n"
                                         "series object=1 sensor=resistance count=2 field=f\n"
                                         "series object=2 sensor=potential count=2 field=f\n"
                                         "series object=2 sensor=potential points=2 field=f\n";
