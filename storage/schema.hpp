#pragma once
// The three creation batches of tarvolen.db. The schema is a file format: names, types,
// constraints, defaults, indexes and comments are fixed.

namespace tarvolen::schema {

// Version 1: sessions and their solves.
inline constexpr const char* batch1 = R"sql(CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    inspection INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE solves (
    id INTEGER PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    ended_at INTEGER NOT NULL,
    scramble TEXT NOT NULL,
    time_ms INTEGER NOT NULL,
    -- 0, 2000 for +2, -1 for DNF (as csTimer writes them)
    penalty INTEGER NOT NULL,
    inspection_ms INTEGER,
    -- quarter turns with their time in the solve: R@0 U'@180 ...
    moves TEXT NOT NULL,
    -- smartcube, virtual, keyboard or import
    source TEXT NOT NULL,
    device TEXT,
    comment TEXT NOT NULL DEFAULT ''
);
CREATE INDEX solves_by_session ON solves(session_id, ended_at);
)sql";

// Version 2: trainer drills and the cases chosen to drill.
inline constexpr const char* batch2 = R"sql(CREATE TABLE drills (
    id INTEGER PRIMARY KEY,
    -- oll or pll
    kind TEXT NOT NULL,
    -- the OLL number or PLL name: 27, T, ...
    case_name TEXT NOT NULL,
    ended_at INTEGER NOT NULL,
    -- NULL when skipped before the first turn
    recognition_ms INTEGER,
    -- NULL when skipped
    execution_ms INTEGER,
    skipped INTEGER NOT NULL,
    -- as in solves, timed from the first turn
    moves TEXT NOT NULL,
    device TEXT
);
CREATE INDEX drills_by_kind ON drills(kind, ended_at);
-- The cases chosen to drill, per kind: their names, space-separated.
CREATE TABLE drill_selections (
    kind TEXT PRIMARY KEY,
    cases TEXT NOT NULL
);
)sql";

// Version 3: answers of the recognition quiz.
inline constexpr const char* batch3 = R"sql(CREATE TABLE recognitions (
    id INTEGER PRIMARY KEY,
    -- oll or pll
    kind TEXT NOT NULL,
    -- the case shown and the case named: 27, T, ...
    case_name TEXT NOT NULL,
    answer TEXT NOT NULL,
    ended_at INTEGER NOT NULL,
    time_ms INTEGER NOT NULL
);
CREATE INDEX recognitions_by_kind ON recognitions(kind, ended_at);
)sql";

}  // namespace tarvolen::schema
