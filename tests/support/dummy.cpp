// Keeps the support library non-empty while it has no fixtures of its own.
namespace qv_testsupport_anchor { int anchor = 0; }
