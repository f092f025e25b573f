import { queryOptions, useQuery } from '@tanstack/react-query';
import type { SkippedFile } from '../platform';
import { commands } from './command-access';
import { queryKeys } from './query-keys';

/**
 * The vault's files that could not be read, and why. Small, and read again after every
 * outside change (a file may have broken or been mended).
 */
export const skippedFilesQuery = queryOptions<SkippedFile[]>({
  queryKey: queryKeys.skippedFiles,
  queryFn: async () => {
    const result = await commands.listSkippedFiles();
    // Before a vault is configured there is nothing to tell about.
    return result.status === 'ok' ? result.data : [];
  },
});

export const useSkippedFiles = () => useQuery(skippedFilesQuery);
