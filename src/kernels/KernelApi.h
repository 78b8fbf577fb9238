#pragma once
// The boundary between the program and its two kernel plug-ins, libOstrel.so
// (the pixel comparer) and libVeskin.so (the blur). Each plug-in exports one
// extern "C" factory that hands out a table of plain C functions, so nothing
// but C types crosses the boundary and no exception ever does.
//
// Bitmaps cross as QvRawImage: a description of pixel memory that the caller
// owns and keeps alive for the call. A bitmap a plug-in returns is the
// plug-in's allocation: give it back with that plug-in's freeImage, so memory
// is allocated and freed on the same side.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QV_KERNEL_API_VERSION 2
#define QV_KERNEL_EXPORT __attribute__((visibility("default")))

typedef struct QvRawImage {
    int64_t width;
    int64_t height;
    int64_t rowBytes;
    int32_t format;  // qv::RawBitmapFormat
    int32_t reserved;
    uint8_t *pixels;
    const uint8_t *icc;  // ICC colour profile, or NULL
    int64_t iccSize;
    int32_t dotsPerMeterX;
    int32_t dotsPerMeterY;
} QvRawImage;

typedef void (*QvCompleteFn)(void *context);

typedef struct QvComparer QvComparer;

typedef struct QvComparerApi {
    int32_t version;
    QvComparer *(*create)(void);
    void (*destroy)(QvComparer *self);
    // A new result mask (free it with freeImage), or NULL when refused.
    QvRawImage *(*compare)(QvComparer *self, const QvRawImage *p1, const QvRawImage *p2, int32_t tolerance,
                           int32_t resultMaskFormat, uint32_t foundColor, uint32_t notFoundColor);
    // Returns 1 when started; complete(context) then runs once on a worker thread.
    // p1 and p2 must stay alive until it has run.
    int32_t (*compareAsync)(QvComparer *self, const QvRawImage *p1, const QvRawImage *p2, int32_t tolerance,
                            int32_t resultMaskFormat, uint32_t foundColor, uint32_t notFoundColor,
                            QvCompleteFn complete, void *context);
    QvRawImage *(*takeAsyncResult)(QvComparer *self);
    // 1 when at least one pixel differs exactly, else 0.
    int32_t (*anyDifference)(QvComparer *self, const QvRawImage *p1, const QvRawImage *p2);
    // Mask values as a Gray8 or Gray16 image (copied); NULL removes the mask. 1 on success.
    int32_t (*setMask)(QvComparer *self, const QvRawImage *maskValues);
    int64_t (*difference)(QvComparer *self);
    int64_t (*changedPixelCount)(QvComparer *self);
    int32_t (*errorCode)(QvComparer *self);
    // Why the last call failed; empty when it did not. Valid until the next call.
    const char *(*errorText)(QvComparer *self);
    void (*cancel)(QvComparer *self);
    int32_t (*canceled)(QvComparer *self);
    void (*setMultiprocessingHint)(QvComparer *self, int32_t hint);
    void (*setMaximumCPUCores)(QvComparer *self, int32_t cores);
    void (*freeImage)(QvRawImage *image);
    // The changed pixels as compare counts them, without a result mask; -1 when refused.
    int64_t (*countChanged)(QvComparer *self, const QvRawImage *p1, const QvRawImage *p2, int32_t tolerance);
} QvComparerApi;

typedef struct QvBlur QvBlur;

typedef struct QvBlurApi {
    int32_t version;
    QvBlur *(*create)(int64_t radius);
    void (*destroy)(QvBlur *self);
    // A new blurred bitmap (free it with freeImage), or NULL.
    QvRawImage *(*apply)(QvBlur *self, const QvRawImage *source);
    // Blurs the source's own pixels; 1 on success.
    int32_t (*applyInPlace)(QvBlur *self, QvRawImage *source);
    int64_t (*radius)(QvBlur *self);
    void (*setRadius)(QvBlur *self, int64_t radius);
    int32_t (*setMask)(QvBlur *self, const QvRawImage *maskValues);
    int32_t (*errorCode)(QvBlur *self);
    const char *(*errorText)(QvBlur *self);
    void (*cancel)(QvBlur *self);
    void (*setMultiprocessingHint)(QvBlur *self, int32_t hint);
    void (*freeImage)(QvRawImage *image);
} QvBlurApi;

// The factories: NULL when the caller's version is not the plug-in's.
typedef const QvComparerApi *(*QvOstrelFactoryFn)(int32_t version);
typedef const QvBlurApi *(*QvVeskinFactoryFn)(int32_t version);
#define QV_OSTREL_FACTORY "QvOstrelComparerApi"
#define QV_VESKIN_FACTORY "QvVeskinBlurApi"
QV_KERNEL_EXPORT const QvComparerApi *QvOstrelComparerApi(int32_t version);
QV_KERNEL_EXPORT const QvBlurApi *QvVeskinBlurApi(int32_t version);

#ifdef __cplusplus
}
#endif
