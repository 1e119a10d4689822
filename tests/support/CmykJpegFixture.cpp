/*
 * Makes CMYK JPEG test images and the sRGB colours Little CMS gives for their inks. PaleInkProfile
 * writes a version 4 input profile whose ink-to-Lab table is sampled from a pale ink model through
 * sRGB; Jpeg encodes a checker of swatches with libjpeg, with the marker, transform, restart and
 * profile options of Coding; Reference turns one ink into sRGB through a given profile for tests
 * to compare against.
 */
#include "support/CmykJpegFixture.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <lcms2.h>

namespace CmykJpegFixture {

namespace {

constexpr int SquareSize = 16;
constexpr int GridPoints = 9;
constexpr int Components = 4;

// Ink 0 to 1 into a pale sRGB colour: each ink absorbs only part of its light.
void PaleRgb(const cmsUInt16Number ink[], double rgb[3])
{
    // Black dims every channel by up to 90 percent; each other ink takes 80, 70 or 75 percent of
    // its own channel. Full cyan alone: red = 1 - 0.8 = 0.2, green and blue 1, so about sRGB (51,
    // 255, 255).
    const double black = 1 - 0.9 * ink[3] / 65535.0;
    const double absorbs[3] = {0.8, 0.7, 0.75};
    for (int i = 0; i < 3; ++i)
        rgb[i] = (1 - absorbs[i] * ink[i] / 65535.0) * black;
}

// Sampler for the grid: inputs are 16-bit ink values, the output is encoded Lab, and returning
// TRUE keeps the sampling going.
cmsInt32Number SamplePaleInk(const cmsUInt16Number in[], cmsUInt16Number out[], void *toLab)
{
    double rgb[3];
    PaleRgb(in, rgb);
    cmsCIELab lab;
    cmsDoTransform(toLab, rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

// The ink to Lab table of the profile, sampled through sRGB, between the identity curves
// the stored form of the table asks for.
cmsPipeline *PaleInkTable()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    cmsPipeline *table = cmsPipelineAlloc(nullptr, Components, 3);
    // A 9-point grid on each of the four inputs: 9^4 = 6561 samples, each filled by SamplePaleInk.
    cmsStage *grid = cmsStageAllocCLut16bit(nullptr, GridPoints, Components, 3, nullptr);
    cmsStageSampleCLut16bit(grid, SamplePaleInk, toLab, 0);
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, Components, nullptr));
    cmsPipelineInsertStage(table, cmsAT_END, grid);
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsDeleteTransform(toLab);
    return table;
}

} // namespace

QByteArray PaleInkProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    // An input profile needs only the table from ink to Lab.
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline *table = PaleInkTable();
    cmsWriteTag(profile, cmsSigAToB0Tag, table);
    cmsPipelineFree(table);
    cmsUInt32Number size = 0;
    QByteArray bytes;
    // The first call with a null buffer only reports the size and the second fills the buffer;
    // either failing leaves the result empty.
    if (cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(int(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    cmsCloseProfile(profile);
    return bytes;
}

int SwatchAt(int x, int y, int swatchCount)
{
    // Square columns and rows add up: with 3 swatches, pixel (40, 20) lies in column 2, row 1, so
    // swatch (2 + 1) % 3 = 0. swatchCount must be above zero.
    return (x / SquareSize + y / SquareSize) % swatchCount;
}

QByteArray Jpeg(const QSize &size, const QVector<Ink> &swatches, const Coding &coding)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates out and grows it as needed; it is released with free once the bytes are
    // copied.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = Components;
    info.in_color_space = JCS_CMYK;
    // Defaults come after input_components and in_color_space, which jpeg_set_defaults reads;
    // colour space, Adobe marker, quality and restart interval then override them.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, coding.ycck ? JCS_YCCK : JCS_CMYK);
    info.write_Adobe_marker = coding.adobe ? TRUE : FALSE;
    jpeg_set_quality(&info, 100, TRUE);
    info.restart_interval = unsigned(coding.restartInterval);
    jpeg_start_compress(&info, TRUE);
    // The profile must follow jpeg_start_compress, which writes the header markers, and come
    // before the first scanline.
    if (!coding.profile.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET *>(coding.profile.constData()),
                               unsigned(coding.profile.size()));
    QByteArray row(size.width() * Components, Qt::Uninitialized);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < size.width(); ++x) {
            const Ink &ink = swatches.at(SwatchAt(x, y, swatches.size()));
            for (int c = 0; c < Components; ++c)
                row[x * Components + c] = char(coding.adobe ? 255 - ink[size_t(c)] : ink[size_t(c)]);
        }
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(out), int(outSize));
    free(out);
    return bytes;
}

QRgb Reference(const QByteArray &profile, const Ink &ink)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Without a readable profile no transform is made and the colour stays black (0, 0, 0).
    cmsHTRANSFORM transform = source ? cmsCreateTransform(source, TYPE_CMYK_8, srgb, TYPE_RGB_8,
                                                          INTENT_RELATIVE_COLORIMETRIC,
                                                          cmsFLAGS_BLACKPOINTCOMPENSATION)
                                     : nullptr;
    uchar rgb[3] = {0, 0, 0};
    if (transform) {
        cmsDoTransform(transform, ink.data(), rgb, 1);
        cmsDeleteTransform(transform);
    }
    if (source)
        cmsCloseProfile(source);
    cmsCloseProfile(srgb);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

} // namespace CmykJpegFixture
