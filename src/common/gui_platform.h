#pragma once

class QApplication;

// Installs the real platform parts: message boxes, the tone, the date, file operations.
void installSystemPlatform();

// The toolkit's own texts (standard buttons, context menus) in Russian.
void installRussianTranslations(QApplication& app);
