# Where the program asks which engine it runs on. The SQL that differs
# between the engines (functions, types, clauses, locks, settings, the
# catalogue's questions, numbering, a table remade) belongs in the database
# layer, src/core/db; outside it, only the files below may ask, as often as
# they are listed, for work of one engine on a whole database that no
# dialect piece can stand for. A new question elsewhere, or one more in a
# listed file, fails this check: put it in the database layer, or list it
# here with its reason.
#
# Run by ctest: cmake -DSOURCE_DIR=<src> -P EngineBranches.cmake

set(ALLOWED
  # Backup and restore: pg_dump / pg_restore into a new database swapped
  # in, or SQLite's checked copy of the file replacing the set's own.
  core/accountset/AccountSetBackup.cpp 8
  core/accountset/BackupContents.cpp 3
  core/accountset/RestoreRows.cpp 6
  maintenance/BackupRestore.cpp 1
  maintenance/TFormZT_Backup.cpp 2
  # SQLite's files: a checked copy, the exclusive hold of a set, the copy
  # taken before an upgrade.
  core/accountset/SqliteFiles.cpp 5
  core/accountset/AccountSetUpgrade.cpp 1
  # The server: its databases, sessions, logins and roles.
  core/accountset/PgServer.cpp 1
  maintenance/TFormUserManager.cpp 1
  # Work on a whole set that nobody else may use meanwhile: SQLite's file
  # held exclusively, PostgreSQL's other sessions refused.
  maintenance/AccountSetWork.cpp 2
  maintenance/AccountSetClearing.cpp 2
  # Where the set lives: a server elsewhere, or a file on this machine
  # (a backup offered at exit, pictures copied beside the shared set, the
  # old spreadsheet format left to local sets).
  core/accountset/LocalServer.cpp 1
  app/FormMain.cpp 1
  masterdata/GoodsPictureStore.cpp 2
  maintenance/TableInOut.cpp 1
  # An account set for the benchmarks made on either engine.
  core/accountset/BenchmarkAccountSet.cpp 3
  # A custom field's new type: PostgreSQL converts the values in place by
  # its cast; SQLite, whose casts take what PostgreSQL refuses, gets the
  # values the program converted in a remade table.
  core/accountset/CustomColumns.cpp 1
)

# A question about the engine: a test of it, or a statement to one
# engine's own catalogue.
set(PATTERN "isPostgres\\(\\)|[!=]= *DbEngine::|DbEngine::[A-Za-z]+ *[!=]=|DBType *[!=]=|engine\\(\\) *[!=]=")
string(APPEND PATTERN "|sqlite_master|sqlite_sequence|\"pragma |pragma_[a-z_]+\\(|pg_catalog|information_schema")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR (the src folder) is not given")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(failures "")
foreach(rel ${sources})
  if(rel MATCHES "^core/db/")
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${rel} text)
  string(REGEX MATCHALL "${PATTERN}" hits "${text}")
  list(LENGTH hits found)
  set(listed 0)
  list(FIND ALLOWED ${rel} at)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET ALLOWED ${at} listed)
  endif()
  if(NOT found EQUAL listed)
    string(APPEND failures "  ${rel}: ${found} found, ${listed} listed\n")
  endif()
endforeach()
# A listed file that went away.
list(LENGTH ALLOWED n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  list(GET ALLOWED ${i} rel)
  if(NOT EXISTS ${SOURCE_DIR}/${rel})
    string(APPEND failures "  ${rel}: listed but missing\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Engine questions outside src/core/db differ from tests/EngineBranches.cmake:\n${failures}"
                      "Put the SQL that differs in the database layer, or list the file with its reason.")
endif()
message(STATUS "Engine questions outside src/core/db: only in the listed files.")
