// orvia-map-pictures MAP_DIR: draws the toolbar picture of every map plug-in, "<name>.bmp"
// beside "<name>" + the library suffix, into the installation's map directory.
#include "MapPictures.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "uso: orvia-map-pictures DIRETORIO_DOS_MAPAS" << std::endl;
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!orvia::pictures::WriteMapPictures(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "orvia-map-pictures: não foi possível gravar as figuras em " << argv[1] << std::endl;
        return 1;
    }
    return 0;
}
