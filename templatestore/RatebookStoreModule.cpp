// RatebookStore: the template store (costing templates as SQLite databases).
