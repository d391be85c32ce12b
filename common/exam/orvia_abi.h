/* The binary interface between the ORVIA program and its run-time libraries.
 *
 * Everything that crosses a library boundary is declared here: plain C types only, no C++
 * type, exception or Qt object (the host window travels as an opaque pointer). Byte streams
 * are created and freed by the caller; the callee reads or fills them from position 0.
 * Every entry point catches all exceptions and returns -1 on failure. */
#ifndef ORVIA_ABI_H
#define ORVIA_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ORVIA_EXPORT __declspec(dllexport)
#else
#define ORVIA_EXPORT __attribute__((visibility("default")))
#endif

typedef struct OrviaStream OrviaStream;          /* caller-owned byte stream */
struct OrviaStream {
    void *self;
    int64_t (*read)(OrviaStream *s, void *buffer, int64_t count);        /* bytes read */
    int64_t (*write)(OrviaStream *s, const void *buffer, int64_t count); /* bytes written */
    int64_t (*seek)(OrviaStream *s, int64_t position);                   /* absolute */
    int64_t (*position)(OrviaStream *s);
    int64_t (*size)(OrviaStream *s);
};
typedef double  OrviaMeridianGrid[360][17];      /* row k = meridian k + 1 degrees */
typedef int32_t OrviaMeridianCounts[360];
typedef int32_t OrviaPupilBox[4];                /* left, top, right, bottom */
typedef struct { double model, correctionFactor, z0; } OrviaDeviceParams;
typedef struct { double steepPower, flatPower, steepRadius, flatRadius, powerDifference,
                 radiusDifference, steepAxis, flatAxis, maxPower; } OrviaKeratometrySummary;

ORVIA_EXPORT int32_t InfoMapa(OrviaStream *info);
ORVIA_EXPORT int32_t Info(OrviaStream *info);
ORVIA_EXPORT int32_t ProcessaMapa(void *hostWindow, OrviaStream *frontalImage, OrviaStream *lateralImage,
                     double centreX, double centreY, OrviaStream *header,
                     const OrviaMeridianGrid m, const OrviaMeridianCounts counts,
                     const OrviaMeridianGrid d, const OrviaPupilBox pupil,
                     const OrviaDeviceParams *params);
ORVIA_EXPORT int32_t Visualizar(void *hostWindow, OrviaStream *outImage, OrviaStream *eyeImage,
                   double centreX, double centreY, const OrviaMeridianGrid m,
                   const OrviaMeridianCounts counts, const OrviaMeridianGrid d,
                   const OrviaPupilBox pupil, OrviaKeratometrySummary *summary,
                   double correctionFactor);
ORVIA_EXPORT int32_t Wizard(void *hostWindow, OrviaStream *examList, OrviaStream *selection,
               OrviaStream *choice, int32_t deviceModel);
ORVIA_EXPORT int32_t ProcessaMapas(void *hostWindow, OrviaStream *const *headers,
                      const OrviaMeridianGrid *mGrids, const OrviaMeridianCounts *counts,
                      const OrviaMeridianGrid *dGrids, const OrviaPupilBox *pupils,
                      int32_t count, OrviaStream *choice, const OrviaDeviceParams *params);
ORVIA_EXPORT int32_t Digitalizar(void *hostWindow, OrviaStream *frontal, OrviaStream *lateral,
                    int32_t eye, const char *caption);
/* Results of ProcessaImagem and ProcessaEsfera: 1 when the outputs hold a measurement;
 * otherwise why the frame was refused (-1: an unexpected error). */
enum {
    ORVIA_FRAME_USABLE = 1,
    ORVIA_FRAME_BLANK = 2,        /* no light or no contrast: no ring pattern at all */
    ORVIA_FRAME_OVEREXPOSED = 3,  /* most of the cornea saturated */
    ORVIA_FRAME_OFF_CENTRE = 4,   /* ring centre far from the image centre */
    ORVIA_FRAME_UNFOCUSED = 5,    /* ring edges too soft to be located */
    ORVIA_FRAME_NO_RINGS = 6,     /* too few rings on too few meridians */
    ORVIA_FRAME_BAD_IMAGE = 7,    /* the stream is not a 640 x 480 bitmap */
    ORVIA_SPHERE_BAD_RADIUS = 8   /* ProcessaEsfera: the radius text is not a number above 0 */
};
ORVIA_EXPORT int32_t ProcessaImagem(void *hostWindow, OrviaStream *frontal, double *centreX, double *centreY,
                       OrviaMeridianGrid m, OrviaMeridianCounts counts, OrviaMeridianGrid d,
                       OrviaPupilBox pupil, double correctionFactor);
ORVIA_EXPORT int32_t ProcessaEsfera(void *hostWindow, OrviaStream *sphereImage, const char *radiusText,
                       OrviaStream *result, double correctionFactor);
ORVIA_EXPORT int32_t InfoBackup(void *hostWindow, OrviaStream *summary, int32_t mode);
ORVIA_EXPORT int32_t CriarBackup(void *hostWindow, OrviaStream *examList, OrviaStream *examResult,
                    OrviaStream *reportList, OrviaStream *reportResult, int32_t mode,
                    const char *examRoot, const char *reportRoot);
ORVIA_EXPORT int32_t RestaurarBackup(void *hostWindow, const char *examRoot, const char *reportRoot);

/* Batch printing of the single-map modules: the map of one exam computed as the window
 * computes it when it opens, view `view` (1..6) of its report written to a PDF file. */
ORVIA_EXPORT int32_t RelatorioPDF(OrviaStream *header, double centreX, double centreY,
                                  const OrviaMeridianGrid m, const OrviaMeridianCounts counts,
                                  const OrviaMeridianGrid d, const OrviaPupilBox pupil,
                                  const OrviaDeviceParams *params, int32_t view, const char *pdfPath);

/* Batch printing of the comparison modules: the page of the exams given, as ProcessaMapas with
 * that ChoiceList would print it, written to a PDF file; -2 when the count does not fit. */
ORVIA_EXPORT int32_t ComparacaoPDF(OrviaStream *const *headers, const OrviaMeridianGrid *mGrids,
                                   const OrviaMeridianCounts *counts, const OrviaMeridianGrid *dGrids,
                                   const OrviaPupilBox *pupils, int32_t count, OrviaStream *choice,
                                   const OrviaDeviceParams *params, const char *pdfPath);

/* Pointer types of the entry points, for hosts that bind them by name. */
typedef int32_t (*OrviaInfoMapaFn)(OrviaStream *);
typedef int32_t (*OrviaInfoFn)(OrviaStream *);
typedef int32_t (*OrviaProcessaMapaFn)(void *, OrviaStream *, OrviaStream *, double, double,
                                       OrviaStream *, const OrviaMeridianGrid,
                                       const OrviaMeridianCounts, const OrviaMeridianGrid,
                                       const OrviaPupilBox, const OrviaDeviceParams *);
typedef int32_t (*OrviaVisualizarFn)(void *, OrviaStream *, OrviaStream *, double, double,
                                     const OrviaMeridianGrid, const OrviaMeridianCounts,
                                     const OrviaMeridianGrid, const OrviaPupilBox,
                                     OrviaKeratometrySummary *, double);
typedef int32_t (*OrviaWizardFn)(void *, OrviaStream *, OrviaStream *, OrviaStream *, int32_t);
typedef int32_t (*OrviaProcessaMapasFn)(void *, OrviaStream *const *, const OrviaMeridianGrid *,
                                        const OrviaMeridianCounts *, const OrviaMeridianGrid *,
                                        const OrviaPupilBox *, int32_t, OrviaStream *,
                                        const OrviaDeviceParams *);
typedef int32_t (*OrviaDigitalizarFn)(void *, OrviaStream *, OrviaStream *, int32_t,
                                      const char *);
typedef int32_t (*OrviaProcessaImagemFn)(void *, OrviaStream *, double *, double *,
                                         OrviaMeridianGrid, OrviaMeridianCounts,
                                         OrviaMeridianGrid, OrviaPupilBox, double);
typedef int32_t (*OrviaProcessaEsferaFn)(void *, OrviaStream *, const char *, OrviaStream *,
                                         double);
typedef int32_t (*OrviaInfoBackupFn)(void *, OrviaStream *, int32_t);
typedef int32_t (*OrviaCriarBackupFn)(void *, OrviaStream *, OrviaStream *, OrviaStream *,
                                      OrviaStream *, int32_t, const char *, const char *);
typedef int32_t (*OrviaRestaurarBackupFn)(void *, const char *, const char *);
typedef int32_t (*OrviaRelatorioPDFFn)(OrviaStream *, double, double, const OrviaMeridianGrid,
                                       const OrviaMeridianCounts, const OrviaMeridianGrid,
                                       const OrviaPupilBox, const OrviaDeviceParams *, int32_t,
                                       const char *);
typedef int32_t (*OrviaComparacaoPDFFn)(OrviaStream *const *, const OrviaMeridianGrid *,
                                        const OrviaMeridianCounts *, const OrviaMeridianGrid *,
                                        const OrviaPupilBox *, int32_t, OrviaStream *,
                                        const OrviaDeviceParams *, const char *);

#ifdef __cplusplus
}
#endif

#endif /* ORVIA_ABI_H */
