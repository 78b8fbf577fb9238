#pragma once
// "Compare PDFs...": both documents chosen in one go, then compared.
class clsRasterizationManager;

namespace modMenuCommands {

// App._FileOpen_Action. Asks for PDF 1, waits pauseMs (the event loop runs on), asks
// for PDF 2; only when both are chosen is the comparison cleared and the two loaded
// through the control window. Answers true on every path that ends.
bool compareFiles(clsRasterizationManager &coordinator, int pauseMs = 1000);

}  // namespace modMenuCommands
