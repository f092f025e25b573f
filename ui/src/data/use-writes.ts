import { useMutation, useQueryClient } from '@tanstack/react-query';
import { preferencesSaveMutation } from './preferences';
import { projectUpdateMutation } from './project-writes';
import { taskConflictResolveMutation } from './task-conflicts';
import { taskCreateMutation, taskDeleteMutation, taskUpdateMutation } from './task-writes';

export function useUpdateTask() {
  const client = useQueryClient();
  return useMutation(taskUpdateMutation(client));
}

export function useCreateTask() {
  const client = useQueryClient();
  return useMutation(taskCreateMutation(client));
}

export function useDeleteTaskPermanently() {
  const client = useQueryClient();
  return useMutation(taskDeleteMutation(client));
}

export function useUpdateProject() {
  const client = useQueryClient();
  return useMutation(projectUpdateMutation(client));
}

export function useSavePreferences() {
  const client = useQueryClient();
  return useMutation(preferencesSaveMutation(client));
}

export function useResolveTaskConflict() {
  const client = useQueryClient();
  return useMutation(taskConflictResolveMutation(client));
}
