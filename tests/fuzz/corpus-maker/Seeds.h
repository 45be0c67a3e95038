// The seeds of each group of fuzz targets.
#pragma once

#include "SeedSet.h"

// image_reader_fuzz: BMP, TIFF, PNG, JPEG and GIF files.
void AddImageSeeds(SeedSet& seeds);
// mcu_frame_parser_fuzz, window_wire_fuzz, skin_file_fuzz, qr_encoder_fuzz, phonebook_record_fuzz,
// nmea_reader_fuzz and wav_header_fuzz.
void AddProtocolSeeds(SeedSet& seeds);
// text_encoding_fuzz, app_config_fuzz, mcu_update_file_fuzz, unit_path_fuzz, touch_record_fuzz and
// oem_sector_fuzz, in the input layouts their targets describe.
void AddSystemSeeds(SeedSet& seeds);
// radio_station_fuzz: the radio's station files; rds_group_fuzz and rds_database_fuzz: RDS groups and
// the RDS database file.
void AddRadioSeeds(SeedSet& seeds);
// time_zone_tzi_fuzz: a time zone's "TZI" record.
void AddTimeZoneSeeds(SeedSet& seeds);
// bcsp_decoder_fuzz, bccmd_reply_fuzz and psr_file_fuzz: the Bluetooth chip driver's inputs;
// chip_line_fuzz: the simulated chip's.
void AddDriverSeeds(SeedSet& seeds);
void AddRdsSeeds(SeedSet& seeds);
// iap_frame_reader_fuzz and the other decoders of the iPod stack and its simulators.
void AddIapSeeds(SeedSet& seeds);
// ipod_screen_input_fuzz: the iPod's artwork records and track texts as the iPod controller reads them.
void AddiPodScreenSeeds(SeedSet& seeds);
